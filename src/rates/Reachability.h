#pragma once

#include <QObject>

#include <memory>

/// Watches whether the internet can be reached. reachabilityChanged() is emitted when the watcher's view may
/// have changed; currentReachabilityStatus() tells the new state. Lives on the main thread.
class Reachability : public QObject
{
    Q_OBJECT
public:
    enum NetworkStatus {
        NotReachable = 0,
        ReachableViaWiFi = 1, ///< any connection that is not a mobile network
        ReachableViaWWAN = 2, ///< a mobile network
    };
    Q_ENUM(NetworkStatus)

    using QObject::QObject;

    /// A watcher of the general internet connection: the platform's network information where one of its
    /// back-ends loads, otherwise a watcher of the network interfaces.
    [[nodiscard]] static std::unique_ptr<Reachability> reachabilityForInternetConnection();

    [[nodiscard]] virtual NetworkStatus currentReachabilityStatus() const = 0;
    /// Starts emitting reachabilityChanged(); false when the watcher cannot.
    virtual bool startNotifier() = 0;
    virtual void stopNotifier() = 0;

signals:
    void reachabilityChanged();
};
