/*
 * Adapts the QNetworkInformation singleton to Reachability. create() finds or loads a back-end
 * that reports reachability, status queries read that back-end directly, and the notifier forwards
 * its reachabilityChanged signal.
 */
#include "NetworkInformationReachability.h"

#include <QNetworkInformation>

std::unique_ptr<NetworkInformationReachability> NetworkInformationReachability::create()
{
    QNetworkInformation *information = QNetworkInformation::instance();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability)) {
        // When there is no instance, or it lacks the feature, a back-end is loaded by feature and
        // the singleton is read again.
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return nullptr;
        information = QNetworkInformation::instance();
    }
    if (!information)
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it and plain new is used.
    return std::unique_ptr<NetworkInformationReachability>(new NetworkInformationReachability(information));
}

NetworkInformationReachability::NetworkInformationReachability(QNetworkInformation *information)
    : m_information(information)
{
}

Reachability::NetworkStatus NetworkInformationReachability::currentReachabilityStatus() const
{
    if (m_information->reachability() == QNetworkInformation::Reachability::Disconnected)
        return NotReachable;
    // The medium is read only when the back-end supports it; otherwise, and for every medium but
    // cellular, the answer is Wi-Fi.
    if (m_information->supports(QNetworkInformation::Feature::TransportMedium)
        && m_information->transportMedium() == QNetworkInformation::TransportMedium::Cellular)
        return ReachableViaWWAN;
    return ReachableViaWiFi;
}

bool NetworkInformationReachability::startNotifier()
{
    // The guard stops a second start from connecting twice, which would emit each change twice.
    if (!m_connection)
        m_connection = connect(
            m_information, &QNetworkInformation::reachabilityChanged, this, &Reachability::reachabilityChanged);
    return true;
}

void NetworkInformationReachability::stopNotifier()
{
    disconnect(m_connection);
    // The handle is cleared so that the next startNotifier() connects again.
    m_connection = {};
}
