/*
 * Turns chart-service downloads into rates. A single-series download builds a request address,
 * fetches it through HttpClient and parses the answer into the shared series (m_rateDataList with
 * its low and high), inverting cryptocurrency series. buildHistory() combines two such series
 * through the US dollar. The asynchronous entry points wrap this work in runOnQueue(), which tags
 * it with the cancel generation current at start, and report through postToMain(), which drops
 * calls whose generation is stale. Each download resets the series, so a step that needs an
 * earlier series copies it out first.
 */
#include "QXCurrencyRateHelper.h"

#include "QXChart.h"
#include "RatesLog.h"

#include <QHash>
#include <QSet>
#include <QUrl>

namespace
{

// As a function-local static, the set is built once, on first use, with thread-safe initialisation
// under C++11 rules.
const QSet<QString> &cryptocurrencies()
{
    static const QSet<QString> codes = {
        QStringLiteral("BTC"),
        QStringLiteral("ETH"),
        QStringLiteral("USDT"),
        QStringLiteral("XRP"),
        QStringLiteral("BCH"),
        QStringLiteral("LTC"),
        QStringLiteral("BNB"),
        QStringLiteral("EOS"),
        QStringLiteral("ADA"),
        QStringLiteral("LINK"),
        QStringLiteral("XLM"),
        QStringLiteral("XMR"),
        QStringLiteral("TRX"),
        QStringLiteral("NEO"),
        QStringLiteral("ETC"),
        QStringLiteral("DASH"),
        QStringLiteral("MIOTA"),
        QStringLiteral("VET"),
        QStringLiteral("ZEC"),
        QStringLiteral("XEM"),
        QStringLiteral("BAT"),
        QStringLiteral("DOGE"),
        QStringLiteral("DGB"),
        QStringLiteral("ZRX"),
        QStringLiteral("OMG"),
        QStringLiteral("KNC"),
        QStringLiteral("REP"),
        QStringLiteral("DCR"),
        QStringLiteral("ICX"),
        QStringLiteral("QTUM"),
        QStringLiteral("BTG"),
        QStringLiteral("LSK"),
        QStringLiteral("NANO"),
        QStringLiteral("SC"),
        QStringLiteral("WAVES"),
        QStringLiteral("MONA"),
        QStringLiteral("XVG"),
        QStringLiteral("LRC"),
        QStringLiteral("SNT"),
        QStringLiteral("KMD"),
        QStringLiteral("MCO"),
        QStringLiteral("STEEM"),
        QStringLiteral("BTS"),
        QStringLiteral("BNT"),
        QStringLiteral("ZEN"),
        QStringLiteral("GNT"),
        QStringLiteral("HC"),
        QStringLiteral("ARDR"),
        QStringLiteral("STRAT"),
        QStringLiteral("RLC"),
        QStringLiteral("MAID"),
        QStringLiteral("XZC"),
        QStringLiteral("AE"),
        QStringLiteral("ANT"),
        QStringLiteral("BCN"),
        QStringLiteral("ARK"),
        QStringLiteral("GNO"),
        QStringLiteral("STORJ"),
        QStringLiteral("WTC"),
        QStringLiteral("PIVX"),
        QStringLiteral("FUN"),
        QStringLiteral("MTL"),
        QStringLiteral("CVC"),
        QStringLiteral("SYS"),
        QStringLiteral("PPT"),
        QStringLiteral("GAS"),
        QStringLiteral("VTC"),
        QStringLiteral("GBYTE"),
        QStringLiteral("MLN"),
        QStringLiteral("FCT"),
        QStringLiteral("NXS"),
        QStringLiteral("QASH"),
        QStringLiteral("NXT"),
        QStringLiteral("VERI"),
        QStringLiteral("NEBL"),
        QStringLiteral("ADX"),
        QStringLiteral("NAV"),
        QStringLiteral("DGD"),
        QStringLiteral("BLOCK"),
        QStringLiteral("ETP"),
        QStringLiteral("PAY"),
        QStringLiteral("SNGLS"),
        QStringLiteral("TAAS"),
        QStringLiteral("PART"),
        QStringLiteral("QRL"),
        QStringLiteral("SALT"),
        QStringLiteral("WINGS"),
        QStringLiteral("DNT"),
        QStringLiteral("GAME"),
        QStringLiteral("SMART"),
        QStringLiteral("UBQ"),
        QStringLiteral("LKK"),
        QStringLiteral("SNM"),
        QStringLiteral("XCP"),
        QStringLiteral("ETHOS"),
        QStringLiteral("IOC"),
        QStringLiteral("SUB"),
        QStringLiteral("EDG"),
        QStringLiteral("NLC2"),
        QStringLiteral("MGO"),
        QStringLiteral("FRST"),
        QStringLiteral("ATB"),
        QStringLiteral("XUC"),
    };
    return codes;
}

QString percentEncoded(const QString &part)
{
    // Every byte outside the unreserved set is encoded, so a code such as "A/B" becomes "A%2FB"
    // and cannot add a path segment or a query key.
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

} // namespace

std::shared_ptr<QXCurrencyRateHelper> QXCurrencyRateHelper::create(
    const RateServiceSettings &settings, BackgroundQueue &queue)
{
    return std::make_shared<QXCurrencyRateHelper>(Private {}, settings, queue);
}

QXCurrencyRateHelper::QXCurrencyRateHelper(Private, const RateServiceSettings &settings, BackgroundQueue &queue)
    : m_queue(queue)
    , m_http(settings.timeout, settings.maxResponseBytes)
    , m_exchangeHistoryRateUrl(settings.exchangeHistoryRateUrl)
    , m_exchangeHistoryRateUrlSuffix(
          QStringLiteral("%1%2?indicators=close&includeTimestamps=true&range=%3&interval=%4"))
    , m_exchangeHistoryRateUrl_Cryptocurrency(settings.exchangeHistoryRateUrl_Cryptocurrency)
    , m_exchangeHistoryRateUrlSuffix_Cryptocurrency(
          QStringLiteral("%1%2-USD?formatted=true&lang=en-US&region=US&corsDomain=%3&range=%4&interval=%5"))
    , m_corsDomain(settings.corsDomain)
{
}

bool QXCurrencyRateHelper::isCryptocurrency(const QString &shortName)
{
    // Upper-casing makes the test case-insensitive: "btc" and "BTC" both count.
    return cryptocurrencies().contains(shortName.toUpper());
}

void QXCurrencyRateHelper::fetchRangeAndInterval(int type, QString &range, QString &interval)
{
    // Set before the switch because only types 1 and 2 use an hourly interval; every other case
    // keeps the daily one.
    interval = QStringLiteral("1d");
    switch (type) {
    case 1:
        range = QStringLiteral("1d");
        interval = QStringLiteral("1h");
        break;
    case 2:
        range = QStringLiteral("5d");
        interval = QStringLiteral("1h");
        break;
    case 3:
        range = QStringLiteral("3mo");
        break;
    case 5:
        range = QStringLiteral("1y");
        break;
    case 6:
        range = QStringLiteral("2y");
        break;
    case 7:
        range = QStringLiteral("5y");
        break;
    default:
        range = QStringLiteral("6mo");
        break;
    }
}

QString QXCurrencyRateHelper::requestAddress(const QXCurrency &from, const QXCurrency &to, int type) const
{
    QString range;
    QString interval;
    fetchRangeAndInterval(type, range, interval);
    // Every part that comes from data or settings is percent-encoded; only the fixed parts of the two
    // request forms ("=x", "-USD", the keys) are written as they stand. QString::arg with several arguments
    // fills them in one pass, so a "%" inside a value is never taken for a place-holder.
    if (isCryptocurrency(to.shortName)) {
        // The cryptocurrency form ignores `from`: BTC against any source requests "BTC-USD".
        return m_exchangeHistoryRateUrlSuffix_Cryptocurrency.arg(m_exchangeHistoryRateUrl_Cryptocurrency,
            percentEncoded(to.shortName),
            percentEncoded(m_corsDomain),
            percentEncoded(range),
            percentEncoded(interval));
    }
    // For EUR to GBP the symbol is "EURGBP=x", the series of GBP per EUR.
    const QString symbol = percentEncoded(from.shortName) + percentEncoded(to.shortName) + QLatin1String("=x");
    return m_exchangeHistoryRateUrlSuffix.arg(
        m_exchangeHistoryRateUrl, symbol, percentEncoded(range), percentEncoded(interval));
}

void QXCurrencyRateHelper::resetSeries()
{
    m_dLowRate = 0.0;
    m_dHighRate = 0.0;
    m_rateDataList = {};
}

bool QXCurrencyRateHelper::fetchExchangeRateHistoryFromYahoo(const QXCurrency &from, const QXCurrency &to, int type)
{
    // Cleared first because parseJsonForChart() appends to the series and seeds low and high only
    // while both are zero.
    resetSeries();
    const QString url = requestAddress(from, to, type);
    if (!isCryptocurrency(to.shortName))
        return fetchExchangeRate(url);
    // The service quotes a cryptocurrency in US dollars per unit, whatever the source.
    const bool fetched = fetchExchangeRate(url);
    // For example, a close of 50000 US dollars per BTC becomes 0.00002 BTC per US dollar.
    if (fetched)
        convertRateList(to);
    return fetched;
}

bool QXCurrencyRateHelper::fetchExchangeRate(const QString &url)
{
    // The cancel test is polled during the transfer, so cancel() or a stopping queue abandons it.
    const HttpResponse response = m_http.get(url, [this] { return isCancelled(); });
    if (!response.ok) {
        qCWarning(lcRates, "%s", qUtf8Printable(response.error));
        return false;
    }
    // Only a complete 2xx body reaches the parser; a failed request adds nothing to the series.
    return parseJsonForChart(response.body);
}

bool QXCurrencyRateHelper::parseJsonForChart(QByteArrayView json)
{
    const std::optional<QXChart> chart = QXChart::fromJson(json);
    // A document-level error string counts as a failure, even though the document itself parsed.
    if (!chart || chart->error)
        return false;
    const QList<QXChartResult> &results = chart->chart.result;
    if (results.isEmpty())
        return false;
    // Only the first series and its first quote set are used; any further entries are ignored.
    const QXChartResult &result = results.first();
    if (result.indicators.quote.isEmpty())
        return false;
    const QList<qint64> &timestamps = result.timestamp;
    const QList<std::optional<double>> &closes = result.indicators.quote.first().close;
    // Times and closes pair by index, so lists of different lengths cannot be matched and are
    // rejected.
    if (closes.isEmpty() || timestamps.size() != closes.size())
        return false;

    // With timestamps [t0, t1, t2, t3] and closes [null, 1.1, 0, 1.3], the series keeps (t1, 1.1)
    // and (t3, 1.3), with low 1.1 and high 1.3.
    for (qsizetype i = 0; i < closes.size(); ++i) {
        if (!closes[i])
            continue;
        const qint64 timestamp = timestamps[i];
        const double rate = *closes[i];
        if (timestamp == 0 || rate == 0.0)
            continue;
        // Both bounds being zero means no point has been kept yet, which holds because zero rates
        // never get this far; the first kept point seeds both bounds.
        if (m_dLowRate == 0.0 && m_dHighRate == 0.0) {
            m_dLowRate = rate;
            m_dHighRate = rate;
        } else {
            if (rate < m_dLowRate)
                m_dLowRate = rate;
            if (rate > m_dHighRate)
                m_dHighRate = rate;
        }
        m_rateDataList.append({timestamp, rate});
    }
    // A document whose points were all null or zero gives false even though it parsed.
    return !m_rateDataList.isEmpty();
}

void QXCurrencyRateHelper::convertRateList(const QXCurrency &target)
{
    if (!isCryptocurrency(target.shortName))
        return;
    for (QXCurrencyRate &point : m_rateDataList) {
        // Non-positive rates are left as they are, so nothing is divided by zero.
        if (point.rate > 0.0)
            point.rate = 1.0 / point.rate;
    }
}

std::optional<QXCurrency> QXCurrencyRateHelper::fetchCurrencyLastRate(const QXCurrency &target) const
{
    // The rate is taken from the last point kept, in the order the document listed them.
    if (m_rateDataList.isEmpty())
        return std::nullopt;
    QXCurrency currency;
    currency.shortName = target.shortName;
    currency.rate = m_rateDataList.last().rate;
    return currency;
}

std::optional<QXCurrency> QXCurrencyRateHelper::fetchExchangeRate(const QXCurrency &source, const QXCurrency &target)
{
    // Uses type 3, three months of daily closes, so the last rate is the latest daily close.
    if (!fetchExchangeRateHistoryFromYahoo(source, target, kRefreshType))
        return std::nullopt;
    return fetchCurrencyLastRate(target);
}

void QXCurrencyRateHelper::fetchRateFaild(const QString &shortName)
{
    QXCurrency failed;
    failed.shortName = shortName;
    // The rate −1.0 tells the rate callback that this code's download failed.
    failed.rate = -1.0;
    fetchRateCallback(failed);
}

void QXCurrencyRateHelper::fetchRateCallback(const QXCurrency &currency)
{
    postToMain([currency](QXCurrencyRateHelper &self) {
        // A copy: the block may replace itself while it runs.
        if (const RateFetchedBlock block = self.m_rateFetchedBlock)
            block(currency);
    });
}

void QXCurrencyRateHelper::fetchRateCompletionCallback(bool finished)
{
    postToMain([finished](QXCurrencyRateHelper &self) {
        if (const RateFetcheCompletionBlock block = self.m_rateFetcheCompletionBlock)
            block(finished);
    });
}

// Called on the queue, so the captures are taken there, before a later operation can rewrite the
// series; the main thread gets exactly what this operation computed.
void QXCurrencyRateHelper::fetchRateHistoryCompletionCallback(bool success)
{
    // The series is handed over by value, in one step with its low and high.
    postToMain([success, list = m_rateDataList, low = m_dLowRate, high = m_dHighRate](QXCurrencyRateHelper &self) {
        if (const RateHistoryFetcheCompletionBlock block = self.m_rateHistoryFetcheCompletionBlock)
            block(success, list, low, high);
    });
}

void QXCurrencyRateHelper::fetchExchangeRate(const QXCurrency &source, const QList<QXCurrency> &targetCurrencies)
{
    // The arguments are captured by value, so the caller's objects may change once this returns.
    runOnQueue([source, targetCurrencies](QXCurrencyRateHelper &self) {
        if (targetCurrencies.isEmpty()) {
            self.fetchRateCompletionCallback(false);
            return;
        }
        for (const QXCurrency &target : targetCurrencies) {
            // A cancelled loop returns without posting its completion; anything it had already
            // posted is dropped by postToMain()'s generation check.
            if (self.isCancelled())
                return;
            if (target.shortName.isEmpty())
                continue;
            // Codes are compared exactly, so "usd" against "USD" is downloaded rather than
            // reported as 1.0.
            if (target.shortName == source.shortName) {
                QXCurrency same = target;
                same.rate = 1.0;
                self.fetchRateCallback(same);
                continue;
            }
            // Each target is a separate three-month download, run one after another on the queue;
            // a failure reports −1.0 and the loop goes on.
            if (const std::optional<QXCurrency> fetched = self.fetchExchangeRate(source, target))
                self.fetchRateCallback(*fetched);
            else
                self.fetchRateFaild(target.shortName);
        }
        self.fetchRateCompletionCallback(true);
    });
}

QXCurrencyRateHelper::PairKind QXCurrencyRateHelper::fetchCryptocurrencyType(
    const QXCurrency &from, const QXCurrency &to)
{
    const bool fromCryptocurrency = isCryptocurrency(from.shortName);
    const bool toCryptocurrency = isCryptocurrency(to.shortName);
    if (fromCryptocurrency && toCryptocurrency)
        return BothCryptocurrencies;
    if (fromCryptocurrency)
        return SourceCryptocurrency;
    if (toCryptocurrency)
        return TargetCryptocurrency;
    return NoCryptocurrency;
}

bool QXCurrencyRateHelper::mFetchExchangeRateHistory(
    const QXCurrency &usd, const QXCurrency &currency, int type, QList<QXCurrencyRate> &rateDataList)
{
    rateDataList.clear();
    // USD needs no request, so it gives an empty series, which buildHistory() reads as "this side
    // is the dollar".
    if (currency.shortName == u"USD")
        return true;
    if (!fetchExchangeRateHistoryFromYahoo(usd, currency, type))
        return false;
    // Copied out because the next download resets m_rateDataList.
    rateDataList = m_rateDataList;
    return true;
}

bool QXCurrencyRateHelper::buildHistory(const QXCurrency &from, const QXCurrency &to, int type)
{
    // Two fiat currencies need no combining: a single download of the pair symbol gives units of
    // `to` per unit of `from` directly.
    if (fetchCryptocurrencyType(from, to) == NoCryptocurrency)
        return fetchExchangeRateHistoryFromYahoo(from, to, type);

    QXCurrency usd;
    usd.shortName = QStringLiteral("USD");
    QList<QXCurrencyRate> sourceSeries;
    QList<QXCurrencyRate> targetSeries;
    // Both sides are fetched as units per US dollar; a failure on either side ends the history
    // with false.
    if (!mFetchExchangeRateHistory(usd, from, type, sourceSeries))
        return false;
    if (!mFetchExchangeRateHistory(usd, to, type, targetSeries))
        return false;

    QList<QXCurrencyRate> series;
    // With EUR at 0.9 per US dollar and BTC at 0.00002 per US dollar, EUR to BTC gives 0.00002 ÷
    // 0.9 ≈ 0.0000222 BTC per EUR.
    if (!sourceSeries.isEmpty() && !targetSeries.isEmpty()) {
        // Units of the target per unit of the source, at the times both series share exactly; the first
        // source point of a time counts.
        QHash<qint64, double> sourceRateAt;
        sourceRateAt.reserve(sourceSeries.size());
        for (const QXCurrencyRate &point : sourceSeries) {
            if (!sourceRateAt.contains(point.timestamp))
                sourceRateAt.insert(point.timestamp, point.rate);
        }
        series.reserve(targetSeries.size());
        for (QXCurrencyRate point : targetSeries) {
            const auto sourceRate = sourceRateAt.constFind(point.timestamp);
            // Times missing from the source series, or with a zero source rate, are dropped rather
            // than divided by zero.
            if (sourceRate == sourceRateAt.constEnd() || *sourceRate == 0.0)
                continue;
            if (point.rate > 0.0)
                point.rate /= *sourceRate;
            series.append(point);
        }
    } else if (!sourceSeries.isEmpty()) {
        // The target is the US dollar: dollars per unit of the source.
        series = sourceSeries;
        // EUR at 0.9 per US dollar gives 1 ÷ 0.9 ≈ 1.111 dollars per EUR; zero rates are kept as
        // they are.
        for (QXCurrencyRate &point : series) {
            if (point.rate != 0.0)
                point.rate = 1.0 / point.rate;
        }
    } else {
        // The source is the US dollar, so units of the target per dollar are already the rate
        // wanted.
        series = targetSeries;
    }

    // Low and high are computed afresh because the members still hold the bounds of the last
    // single download, not of the combined rates.
    m_rateDataList = series;
    m_dLowRate = 0.0;
    m_dHighRate = 0.0;
    // A flag seeds the bounds and zero rates are skipped; an empty series leaves low and high at
    // 0.
    bool first = true;
    for (const QXCurrencyRate &point : std::as_const(m_rateDataList)) {
        if (point.rate == 0.0)
            continue;
        if (first) {
            m_dLowRate = point.rate;
            m_dHighRate = point.rate;
            first = false;
        } else {
            if (point.rate < m_dLowRate)
                m_dLowRate = point.rate;
            if (point.rate > m_dHighRate)
                m_dHighRate = point.rate;
        }
    }
    // Succeeds even when the two series shared no time and the result is empty.
    return true;
}

void QXCurrencyRateHelper::fetchExchangeRateHistory(const QXCurrency &from, const QXCurrency &to, int type)
{
    runOnQueue([from, to, type](QXCurrencyRateHelper &self) {
        // The result is computed and posted on the queue; the series members keep it until the
        // next operation runs.
        self.fetchRateHistoryCompletionCallback(self.buildHistory(from, to, type));
    });
}

void QXCurrencyRateHelper::cancel()
{
    // Operations already queued or running carry the older generation, so they see themselves as
    // cancelled and their posts are dropped.
    m_generation.fetch_add(1);
}

bool QXCurrencyRateHelper::isCancelled() const
{
    // True once cancel() has run since this operation started, or when the queue reports that it
    // is stopping.
    return m_generation.load() != m_runningGeneration || m_queue.isStopping();
}

void QXCurrencyRateHelper::runOnQueue(std::function<void(QXCurrencyRateHelper &)> operation)
{
    // Read on the calling thread, so a cancel() issued after this call cancels the operation even
    // before it starts.
    const quint64 generation = m_generation.load();
    // The shared pointer keeps the instance alive until the operation ends, even if every owner
    // has let go.
    m_queue.async([self = shared_from_this(), generation, operation = std::move(operation)] {
        // Recorded before the check so that isCancelled() and postToMain() inside the operation
        // compare against this operation's generation. Example: an operation started at 4;
        // cancel() raises the counter to 5; the check fails and nothing runs.
        self->m_runningGeneration = generation;
        if (!self->isCancelled())
            operation(*self);
    });
}

void QXCurrencyRateHelper::postToMain(std::function<void(QXCurrencyRateHelper &)> call)
{
    // Captures the running operation's generation on the queue and tests it again on the main
    // thread; a cancel() in between turns the call into nothing.
    BackgroundQueue::postToMain([self = shared_from_this(), generation = m_runningGeneration, call = std::move(call)] {
        if (self->m_generation.load() == generation)
            call(*self);
    });
}
