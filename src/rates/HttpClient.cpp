#include "HttpClient.h"

#include <curl/curl.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace
{

/// libcurl, opened the first time a request is made rather than when the program starts: it and the TLS, Kerberos
/// and LDAP libraries it depends on are not needed before the first download, and loading them up front adds
/// to every start-up and to its memory.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

    [[nodiscard]] bool loaded() const
    {
        return globalInit && easyInit && easySetopt && easyPerform && easyGetinfo && easyStrerror && easyCleanup
            && slistAppend && slistFreeAll;
    }
};

template<typename Function>
void resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
}

/// The library with every function this client calls, initialised once (curl_global_init is not safe to race
/// with other libcurl calls, so it runs before the first handle); null when it cannot be loaded.
const Curl *curlLibrary()
{
    static std::once_flag once;
    static Curl functions;
    static bool ready = false;
    std::call_once(once, [] {
        // Never closed: libcurl's global state lives until the process ends.
        void *library = dlopen(TIVORA_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        resolve(library, "curl_global_init", functions.globalInit);
        resolve(library, "curl_easy_init", functions.easyInit);
        resolve(library, "curl_easy_setopt", functions.easySetopt);
        resolve(library, "curl_easy_perform", functions.easyPerform);
        resolve(library, "curl_easy_getinfo", functions.easyGetinfo);
        resolve(library, "curl_easy_strerror", functions.easyStrerror);
        resolve(library, "curl_easy_cleanup", functions.easyCleanup);
        resolve(library, "curl_slist_append", functions.slistAppend);
        resolve(library, "curl_slist_free_all", functions.slistFreeAll);
        ready = functions.loaded() && functions.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return ready ? &functions : nullptr;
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
    const Curl *library;
    void operator()(CURL *handle) const { library->easyCleanup(handle); }
};
struct SlistDeleter {
    const Curl *library;
    void operator()(curl_slist *list) const { library->slistFreeAll(list); }
};

} // namespace

HttpClient::HttpClient(std::chrono::milliseconds timeout, qint64 maxResponseBytes)
    : m_timeout(timeout), m_maxResponseBytes(maxResponseBytes)
{
}

HttpResponse HttpClient::get(const QString &url, const std::function<bool()> &cancelled) const
{
    HttpResponse response;
    const Curl *library = curlLibrary();
    if (!library) {
        response.error
            = QStringLiteral("the HTTP library (%1) could not be loaded").arg(QLatin1String(TIVORA_CURL_LIBRARY));
        return response;
    }
    std::unique_ptr<CURL, CurlDeleter> handle(library->easyInit(), CurlDeleter {library});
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
    std::unique_ptr<curl_slist, SlistDeleter> headers(
        library->slistAppend(nullptr, "Accept: application/json"), SlistDeleter {library});
    // libcurl reads 0 as "no time-out"; a request must always end.
    const long timeoutMs = std::max(1L, long(m_timeout.count()));

    library->easySetopt(curl, CURLOPT_URL, address.constData());
    library->easySetopt(curl, CURLOPT_HTTPGET, 1L);
    library->easySetopt(curl, CURLOPT_HTTPHEADER, headers.get());
    library->easySetopt(curl, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; Tivora/1.0)");
    library->easySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Signals are process-wide; a library on a worker thread must not use them for its time-outs.
    library->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    library->easySetopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    library->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    library->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    library->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    library->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    library->easySetopt(curl, CURLOPT_MAXREDIRS, 5L);
    library->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    library->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Compressed answers are decoded before the size cap applies, so a small archive cannot expand unchecked.
    library->easySetopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    library->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_maxResponseBytes));
    library->easySetopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    library->easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    library->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    library->easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);
    library->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = library->easyPerform(curl);
    library->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);

    if (transfer.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = QStringLiteral("The response is larger than %1 bytes.").arg(m_maxResponseBytes);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        response.error = QStringLiteral("The request was cancelled.");
    } else if (code != CURLE_OK) {
        response.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : library->easyStrerror(code)).trimmed();
    } else if (response.status < 200 || response.status > 299) {
        response.error = QStringLiteral("The server answered with HTTP status %1.").arg(response.status);
    } else {
        response.ok = true;
        response.body = std::move(transfer.body);
    }
    return response;
}
