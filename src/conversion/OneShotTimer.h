#pragma once

#include <chrono>
#include <functional>
#include <memory>

/// A one-shot timer on the main run loop. Screens take one where a pause matters to their behaviour (the search
/// that waits for the end of a burst of typing), so that a test can hand in a timer it fires itself instead of
/// waiting for the clock.
class OneShotTimer
{
public:
    virtual ~OneShotTimer() = default;

    /// Arms the timer: `timeout` runs once, `interval` from now, on the main thread. Arming it again replaces the
    /// pending call and its interval.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> timeout) = 0;
    /// Drops the pending call, if any.
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

    /// A timer on the Qt event loop.
    [[nodiscard]] static std::unique_ptr<OneShotTimer> create();
};
