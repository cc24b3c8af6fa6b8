#include "OneShotTimer.h"

#include <QTimer>

namespace
{

class QtOneShotTimer final : public OneShotTimer
{
public:
    QtOneShotTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The call may arm the timer again, so it runs from a copy taken off the timer first.
            const std::function<void()> timeout = std::exchange(m_timeout, {});
            if (timeout)
                timeout();
        });
    }

    void start(std::chrono::milliseconds interval, std::function<void()> timeout) override
    {
        m_timeout = std::move(timeout);
        m_timer.start(interval);
    }

    void stop() override
    {
        m_timer.stop();
        m_timeout = {};
    }

    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_timeout;
};

} // namespace

std::unique_ptr<OneShotTimer> OneShotTimer::create()
{
    return std::make_unique<QtOneShotTimer>();
}
