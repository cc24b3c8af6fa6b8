#pragma once

#include "Reachability.h"

#include <QObject>

#include <memory>

/// Tells whether the internet can be reached and announces each real change. The host connects to
/// internetStatusDidChanged(), which stands for the delegate: the connection ends by itself when the host goes
/// away, and the signal fires only when internetEnable() flips, never for a repeated state.
class QXInternetCheckHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool internetEnable READ internetEnable NOTIFY internetStatusDidChanged)
public:
    /// Watches the general internet connection (Reachability::reachabilityForInternetConnection()).
    explicit QXInternetCheckHelper(QObject *parent = nullptr);
    /// Watches through `reachability`.
    explicit QXInternetCheckHelper(std::unique_ptr<Reachability> reachability, QObject *parent = nullptr);
    ~QXInternetCheckHelper() override;

    [[nodiscard]] bool internetEnable() const { return m_internetEnable; }
    [[nodiscard]] Reachability *internetReachability() const { return m_internetReachability.get(); }

signals:
    void internetStatusDidChanged(QXInternetCheckHelper *helper);

private:
    void reachabilityChanged();

    std::unique_ptr<Reachability> m_internetReachability;
    bool m_internetEnable = false;
};
