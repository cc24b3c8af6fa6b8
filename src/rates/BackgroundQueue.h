#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/// A serial queue on one low-priority worker thread: jobs run one at a time, in the order they were queued.
/// The thread starts with the first job. postToMain() hands a result back to the main thread; results posted
/// by one job arrive in the order they were posted.
///
/// The process-wide queue (global()) is stopped while the application object is torn down: queued jobs are
/// dropped, the running one is told through isStopping() and waited for, so nothing is posted to an
/// application that no longer exists.
class BackgroundQueue
{
public:
    BackgroundQueue();
    /// Stops the queue (see stop()).
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue &) = delete;
    BackgroundQueue &operator=(const BackgroundQueue &) = delete;

    /// The background queue of the rate downloads.
    static BackgroundQueue &global();

    /// Queues `job`. A stopped queue drops it.
    void async(std::function<void()> job);

    /// True once stop() has begun; a running job polls it to end early.
    [[nodiscard]] bool isStopping() const;

    /// Drops the queued jobs, waits for the running one and ends the thread. Later jobs are dropped.
    void stop();

    /// Runs `function` on the main thread's event loop. Without an application object nothing runs.
    static void postToMain(std::function<void()> function);

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};
