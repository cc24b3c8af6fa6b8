#include "QXOneShotTimer.h"

QXQtOneShotTimer::QXQtOneShotTimer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The callback may start this timer again; it runs from a copy so that it survives that.
        const std::function<void()> callback = std::move(m_callback);
        m_callback = nullptr;
        if (callback)
            callback();
    });
}

void QXQtOneShotTimer::start(std::chrono::milliseconds interval, std::function<void()> callback)
{
    m_callback = std::move(callback);
    m_timer.start(interval);
}

void QXQtOneShotTimer::stop()
{
    m_timer.stop();
    m_callback = nullptr;
}
