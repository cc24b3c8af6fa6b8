#pragma once

#include "Database.h"

#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

/// The one serial way to the database: inDatabase() runs its block on the caller's thread while holding the
/// queue, so blocks never overlap. A block must not enter the queue again; doing so is a bug, asserted in
/// debug builds and refused (logged, block not run) otherwise instead of deadlocking.
class DatabaseQueue
{
public:
    explicit DatabaseQueue(const QString &path);

    static std::unique_ptr<DatabaseQueue> databaseQueueWithPath(const QString &path);

    void inDatabase(const std::function<void(Database &db)> &block);

    [[nodiscard]] QString path() const { return m_path; }

private:
    QString m_path;
    QMutex m_mutex;
    std::atomic<std::thread::id> m_holder {};
    Database m_db;
};
