#pragma once

#include <QString>

#include <chrono>

/// Where the rate service lives and how long a request may take. The defaults are the public chart service;
/// the application configuration and the tests point the two base addresses elsewhere.
struct RateServiceSettings {
    /// Base address of fiat pairs, ending in "/v7/finance/chart/".
    QString exchangeHistoryRateUrl;
    /// Base address of cryptocurrencies, ending in "/v8/finance/chart/".
    QString exchangeHistoryRateUrl_Cryptocurrency;
    /// The service's own web domain, sent as the "corsDomain" query value of cryptocurrency requests.
    QString corsDomain;
    /// Whole time a request may take, connection included.
    std::chrono::milliseconds timeout {10000};
    /// Largest response body accepted; a longer answer fails the request instead of filling memory.
    qint64 maxResponseBytes = 4 * 1024 * 1024;

    /// The public service.
    [[nodiscard]] static RateServiceSettings defaults();
    /// The defaults with both base addresses under `root` ("http://host:port" or with a path prefix):
    /// root + "/v7/finance/chart/" and root + "/v8/finance/chart/".
    [[nodiscard]] static RateServiceSettings forServiceRoot(const QString &root);
    /// Whether `root` can serve as a service root: an absolute http or https address with a host and no
    /// query or fragment.
    [[nodiscard]] static bool isValidServiceRoot(const QString &root);
};
