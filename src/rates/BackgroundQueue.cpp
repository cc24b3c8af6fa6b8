#include "BackgroundQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#ifdef __linux__
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace
{

void lowerCurrentThreadPriority()
{
#ifdef __linux__
    // On Linux a thread's nice value is its own: this lowers the worker only, never the main thread.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    pthread_setname_np(pthread_self(), "tivora-bg");
#endif
}

std::mutex s_mailboxMutex;
/// Calls waiting for the main thread, oldest first; guarded by s_mailboxMutex.
std::deque<std::function<void()>> s_calls;
bool s_mailboxClosed = false; // guarded by s_mailboxMutex

/// The main thread's receiver of "calls are waiting". The calls themselves wait in s_calls under a standard
/// mutex: everything a call carries is handed over under that mutex, a synchronisation every thread checker
/// can see, and the event that wakes the main thread carries nothing.
class MainThreadMailbox : public QObject
{
public:
    static constexpr QEvent::Type kRunCalls = QEvent::Type(QEvent::User + 0x7a1);

protected:
    // Reached for events of the user range only, so the event itself is never read here.
    void customEvent(QEvent *) override
    {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard lock(s_mailboxMutex);
            calls.swap(s_calls);
        }
        for (const std::function<void()> &call : calls)
            call();
    }
};

MainThreadMailbox *s_mailbox = nullptr; // guarded by s_mailboxMutex

/// Runs while the application object is torn down: first the worker ends (nothing posts any more), then the
/// mailbox goes, with the calls it still holds.
void tearDown()
{
    BackgroundQueue::global().stop();
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(s_mailboxMutex);
    delete s_mailbox;
    s_mailbox = nullptr;
    s_mailboxClosed = true;
    dropped.swap(s_calls);
}

void registerTearDown()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(tearDown);
    });
}

} // namespace

BackgroundQueue::BackgroundQueue() = default;

BackgroundQueue::~BackgroundQueue()
{
    stop();
}

BackgroundQueue &BackgroundQueue::global()
{
    static BackgroundQueue queue;
    registerTearDown();
    return queue;
}

void BackgroundQueue::async(std::function<void()> job)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    m_jobs.push_back(std::move(job));
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_one();
}

bool BackgroundQueue::isStopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

void BackgroundQueue::stop()
{
    std::deque<std::function<void()>> dropped;
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
        thread.swap(m_thread);
        m_wake.notify_all();
    }
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
    else if (thread.joinable())
        thread.detach();
    // The dropped jobs are destroyed here, outside the lock: they may own objects with destructors of their own.
}

void BackgroundQueue::run()
{
    lowerCurrentThreadPriority();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

void BackgroundQueue::postToMain(std::function<void()> function)
{
    std::lock_guard lock(s_mailboxMutex);
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || s_mailboxClosed)
        return;
    if (!s_mailbox) {
        s_mailbox = new MainThreadMailbox;
        s_mailbox->moveToThread(application->thread());
        registerTearDown();
    }
    s_calls.push_back(std::move(function));
    QCoreApplication::postEvent(s_mailbox, new QEvent(MainThreadMailbox::kRunCalls));
}
