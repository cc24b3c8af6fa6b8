#pragma once

#include "Reachability.h"

#include <QMetaObject>

class QNetworkInformation;

/// Reachability from Qt's network information (NetworkManager, glib and the other platform back-ends).
/// Disconnected is not reachable; every other state, unknown included, counts as reachable, so that a
/// back-end that cannot tell never blocks a refresh (a failed download is harmless).
class NetworkInformationReachability : public Reachability
{
    Q_OBJECT
public:
    /// A watcher on the loaded back-end; null when no back-end that reports reachability loads.
    [[nodiscard]] static std::unique_ptr<NetworkInformationReachability> create();

    [[nodiscard]] NetworkStatus currentReachabilityStatus() const override;
    bool startNotifier() override;
    void stopNotifier() override;

private:
    explicit NetworkInformationReachability(QNetworkInformation *information);

    QNetworkInformation *m_information;
    QMetaObject::Connection m_connection;
};
