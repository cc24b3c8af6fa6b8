#pragma once

#include "Reachability.h"

#include <QTimer>

#include <chrono>
#include <functional>

/// Reachability where the platform offers no network information: the network interfaces are looked at on
/// a timer, and reachabilityChanged() is emitted when the answer changes. An interface counts when it is up,
/// running, not the loopback, and has an address beyond link-local scope.
class InterfaceReachability : public Reachability
{
    Q_OBJECT
public:
    /// `probe` answers whether the network can be reached; the default looks at the interfaces.
    explicit InterfaceReachability(std::chrono::milliseconds interval = std::chrono::seconds(2),
        std::function<bool()> probe = {},
        QObject *parent = nullptr);

    [[nodiscard]] NetworkStatus currentReachabilityStatus() const override;
    bool startNotifier() override;
    void stopNotifier() override;

    /// The default probe.
    [[nodiscard]] static bool anyInterfaceConnected();

private:
    void poll();

    std::function<bool()> m_probe;
    QTimer m_timer;
    bool m_reachable = false;
};
