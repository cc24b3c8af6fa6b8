#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

/// A one-shot timer on the main run loop: start() arms it (replacing an armed callback), stop() disarms it.
/// The screens take one through a setter so that tests can fire it by hand instead of waiting.
class QXOneShotTimer
{
public:
    virtual ~QXOneShotTimer() = default;

    /// Runs `callback` once after `interval`, unless stopped or started again before.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> callback) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
};

/// The real timer: a single-shot QTimer.
class QXQtOneShotTimer final : public QXOneShotTimer
{
public:
    QXQtOneShotTimer();

    void start(std::chrono::milliseconds interval, std::function<void()> callback) override;
    void stop() override;
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_callback;
};
