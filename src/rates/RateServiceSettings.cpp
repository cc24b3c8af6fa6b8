/*
 * Builds the rate service's base addresses, either for the public chart host or under a given
 * root, and checks whether a root is usable.
 */
#include "RateServiceSettings.h"

#include <QUrl>

namespace
{
constexpr char kFiatPath[] = "/v7/finance/chart/";
constexpr char kCryptocurrencyPath[] = "/v8/finance/chart/";
} // namespace

RateServiceSettings RateServiceSettings::defaults()
{
    RateServiceSettings settings;
    settings.exchangeHistoryRateUrl = QStringLiteral("https://query1.finance.yahoo.com") + QLatin1String(kFiatPath);
    settings.exchangeHistoryRateUrl_Cryptocurrency
        = QStringLiteral("https://query1.finance.yahoo.com") + QLatin1String(kCryptocurrencyPath);
    settings.corsDomain = QStringLiteral("finance.yahoo.com");
    return settings;
}

RateServiceSettings RateServiceSettings::forServiceRoot(const QString &root)
{
    QString base = root.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    // Starting from the defaults keeps corsDomain, the timeout and the size limit. Only the two
    // addresses change.
    RateServiceSettings settings = defaults();
    settings.exchangeHistoryRateUrl = base + QLatin1String(kFiatPath);
    settings.exchangeHistoryRateUrl_Cryptocurrency = base + QLatin1String(kCryptocurrencyPath);
    return settings;
}

bool RateServiceSettings::isValidServiceRoot(const QString &root)
{
    // StrictMode rejects malformed input rather than repairing it, so any invalid URL fails here.
    const QUrl url(root.trimmed(), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty()
        && !url.hasQuery() && !url.hasFragment();
}
