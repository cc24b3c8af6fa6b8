/*
 * Keeps a cached reachable flag in step with the Reachability watcher it owns, and emits
 * internetStatusDidChanged only when that flag actually flips.
 */
#include "QXInternetCheckHelper.h"

QXInternetCheckHelper::QXInternetCheckHelper(QObject *parent)
    : QXInternetCheckHelper(Reachability::reachabilityForInternetConnection(), parent)
{
}

QXInternetCheckHelper::QXInternetCheckHelper(std::unique_ptr<Reachability> reachability, QObject *parent)
    : QObject(parent), m_internetReachability(std::move(reachability))
{
    connect(m_internetReachability.get(),
        &Reachability::reachabilityChanged,
        this,
        &QXInternetCheckHelper::reachabilityChanged);
    // Any status other than NotReachable counts as reachable. The flag is read before
    // startNotifier, so the first notification is compared against the real starting state.
    m_internetEnable = m_internetReachability->currentReachabilityStatus() != Reachability::NotReachable;
    m_internetReachability->startNotifier();
}

QXInternetCheckHelper::~QXInternetCheckHelper()
{
    m_internetReachability->stopNotifier();
}

void QXInternetCheckHelper::reachabilityChanged()
{
    const bool reachable = m_internetReachability->currentReachabilityStatus() != Reachability::NotReachable;
    if (reachable == m_internetEnable)
        return;
    m_internetEnable = reachable;
    emit internetStatusDidChanged(this);
}
