#include "BackgroundQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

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

} // namespace

BackgroundQueue::BackgroundQueue() = default;

BackgroundQueue::~BackgroundQueue()
{
    stop();
}

BackgroundQueue &BackgroundQueue::global()
{
    static BackgroundQueue queue;
    static std::once_flag registered;
    std::call_once(registered, [] {
        // Stop before the application object goes away: a job still running could otherwise post to it.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { queue.stop(); });
    });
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
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(application, std::move(function), Qt::QueuedConnection);
}
