/*
 * Judges reachability by polling a probe on a timer. The constructor takes the first reading, and
 * startNotifier() and stopNotifier() run the timer. On each tick, poll() compares a fresh reading
 * with the stored one and emits reachabilityChanged() only when they differ. The default probe
 * looks for an interface with a usable address.
 */
#include "InterfaceReachability.h"

#include <QNetworkInterface>

InterfaceReachability::InterfaceReachability(
    std::chrono::milliseconds interval, std::function<bool()> probe, QObject *parent)
    : Reachability(parent), m_probe(probe ? std::move(probe) : &InterfaceReachability::anyInterfaceConnected)
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &InterfaceReachability::poll);
    // Taken at once so that currentReachabilityStatus() has an answer before the notifier is ever
    // started.
    m_reachable = m_probe();
}

Reachability::NetworkStatus InterfaceReachability::currentReachabilityStatus() const
{
    // The probe cannot tell the medium, so every reachable state is reported as Wi-Fi.
    return m_reachable ? ReachableViaWiFi : NotReachable;
}

bool InterfaceReachability::startNotifier()
{
    m_timer.start();
    return true;
}

void InterfaceReachability::stopNotifier()
{
    m_timer.stop();
}

void InterfaceReachability::poll()
{
    const bool reachable = m_probe();
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    emit reachabilityChanged();
}

bool InterfaceReachability::anyInterfaceConnected()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (!address.isNull() && !address.isLoopback() && !address.isLinkLocal())
                return true;
        }
    }
    return false;
}
