#pragma once

#include "QXOneShotTimer.h"
#include "Reachability.h"

#include <chrono>
#include <functional>

/// A one-shot timer the test fires by hand, in place of waiting for the real one.
class ManualOneShotTimer final : public QXOneShotTimer
{
public:
    void start(std::chrono::milliseconds startInterval, std::function<void()> startCallback) override
    {
        interval = startInterval;
        callback = std::move(startCallback);
        ++starts;
    }
    void stop() override { callback = nullptr; }
    [[nodiscard]] bool isActive() const override { return bool(callback); }

    /// Runs the armed callback as the timer would when its time is up; false when none is armed.
    bool fire()
    {
        if (!callback)
            return false;
        const std::function<void()> armed = std::move(callback);
        callback = nullptr;
        armed();
        return true;
    }

    std::chrono::milliseconds interval {0};
    std::function<void()> callback;
    int starts = 0;
};

/// A network watcher whose state the test sets; every change is announced, repeated states too.
class FakeReachability final : public Reachability
{
public:
    explicit FakeReachability(bool reachable) : m_status(reachable ? ReachableViaWiFi : NotReachable) { }

    NetworkStatus currentReachabilityStatus() const override { return m_status; }
    bool startNotifier() override { return true; }
    void stopNotifier() override { }

    void announce(bool reachable)
    {
        m_status = reachable ? ReachableViaWiFi : NotReachable;
        emit reachabilityChanged();
    }

private:
    NetworkStatus m_status;
};
