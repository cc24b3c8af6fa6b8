#include "HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace
{

void initialiseCurlOnce()
{
    // curl_global_init is not safe to race with other libcurl calls: run it once, before the first handle.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    QByteArray body;
    qint64 limit = 0;
    bool overflowed = false;
    const std::function<bool()> *cancelled = nullptr;
};

size_t writeBody(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    const size_t bytes = size * count;
    if (bytes > size_t(transfer->limit - transfer->body.size())) {
        transfer->overflowed = true;
        return 0; // anything but `bytes` makes libcurl stop with a write error
    }
    transfer->body.append(data, qsizetype(bytes));
    return bytes;
}

int onProgress(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *transfer = static_cast<const Transfer *>(userData);
    return transfer->cancelled && *transfer->cancelled && (*transfer->cancelled)() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

HttpClient::HttpClient(std::chrono::milliseconds timeout, qint64 maxResponseBytes)
    : m_timeout(timeout), m_maxResponseBytes(maxResponseBytes)
{
}

HttpResponse HttpClient::get(const QString &url, const std::function<bool()> &cancelled) const
{
    initialiseCurlOnce();
    HttpResponse response;
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        response.error = QStringLiteral("the HTTP client could not be initialised");
        return response;
    }
    CURL *curl = handle.get();

    Transfer transfer;
    transfer.limit = m_maxResponseBytes;
    transfer.cancelled = &cancelled;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Accept: application/json"));
    // libcurl reads 0 as "no time-out"; a request must always end.
    const long timeoutMs = std::max(1L, long(m_timeout.count()));

    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; Tivora/1.0)");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Signals are process-wide; a library on a worker thread must not use them for its time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Compressed answers are decoded before the size cap applies, so a small archive cannot expand unchecked.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_maxResponseBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);

    if (transfer.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = QStringLiteral("The response is larger than %1 bytes.").arg(m_maxResponseBytes);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        response.error = QStringLiteral("The request was cancelled.");
    } else if (code != CURLE_OK) {
        response.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)).trimmed();
    } else if (response.status < 200 || response.status > 299) {
        response.error = QStringLiteral("The server answered with HTTP status %1.").arg(response.status);
    } else {
        response.ok = true;
        response.body = std::move(transfer.body);
    }
    return response;
}
