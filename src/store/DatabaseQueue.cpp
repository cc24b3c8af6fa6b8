/*
 * Guards the one Database with a mutex and an atomic id of the thread holding it.
 */
#include "DatabaseQueue.h"

#include "StoreLog.h"

DatabaseQueue::DatabaseQueue(const QString &path) : m_path(path), m_db(path) { }

std::unique_ptr<DatabaseQueue> DatabaseQueue::databaseQueueWithPath(const QString &path)
{
    return std::make_unique<DatabaseQueue>(path);
}

void DatabaseQueue::inDatabase(const std::function<void(Database &db)> &block)
{
    // This check comes before locking because QMutex is not recursive, so the holder would wait on
    // itself forever. Other threads see a different id and simply wait at the lock.
    if (m_holder.load() == std::this_thread::get_id()) {
        Q_ASSERT_X(false, "DatabaseQueue::inDatabase", "re-entered from inside a block");
        qCCritical(lcStore, "database queue re-entered from inside a block; block skipped");
        return;
    }
    QMutexLocker lock(&m_mutex);
    m_holder.store(std::this_thread::get_id());
    struct Release {
        std::atomic<std::thread::id> &holder;
        // Clears the holder even if the block throws.
        ~Release() { holder.store(std::thread::id {}); }
    } release {m_holder};
    block(m_db);
}
