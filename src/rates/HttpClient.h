#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

/// What one GET brought back.
struct HttpResponse {
    bool ok = false; ///< a 2xx answer arrived in full, within the time-out and the size cap
    long status = 0; ///< the final HTTP status after redirects; 0 when no answer came
    QByteArray body; ///< the (decoded) body; empty unless ok
    QString error; ///< when not ok: the transport error's description, for the log
};

/// One synchronous HTTP GET over libcurl, waited for on the calling thread. Nothing is cached; TLS peers
/// and host names are verified; redirects are followed (http and https only); the whole request, connection
/// included, must finish within the time-out; a body above the size cap ends the request as an error, so a
/// runaway answer cannot exhaust memory. A status outside 2xx is an error: the body of an error page is never
/// handed on as if it were the document asked for. Safe to use from several threads at once.
class HttpClient
{
public:
    HttpClient(std::chrono::milliseconds timeout, qint64 maxResponseBytes);

    /// `url` must already be percent-encoded. `cancelled`, polled during the transfer (about once a second
    /// while it waits), ends it early when it answers true.
    [[nodiscard]] HttpResponse get(const QString &url, const std::function<bool()> &cancelled = {}) const;

private:
    std::chrono::milliseconds m_timeout;
    qint64 m_maxResponseBytes;
};
