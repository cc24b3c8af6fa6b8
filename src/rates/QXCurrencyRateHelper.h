#pragma once

#include "BackgroundQueue.h"
#include "HttpClient.h"
#include "QXCurrency.h"
#include "QXCurrencyRate.h"
#include "RateServiceSettings.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

/// Downloads rate series from the chart service and turns them into rates: the refresh of a list of
/// currencies (the last daily close of each against the US dollar) and the history of a pair, combined
/// through the US dollar when a cryptocurrency is involved.
///
/// Threads: the asynchronous operations (the refresh loop and the history) run on the background queue, one
/// request at a time, and post every result to the main thread in order; the per-currency callbacks of a
/// refresh all run before its completion. The callbacks are set and called on the main thread only.
/// `rateDataList`, `dLowRate` and `dHighRate` belong to the queue while an operation runs; the main thread
/// gets them inside the completion. The synchronous operations run on the calling thread.
///
/// Lifetime: instances are shared (create()). An operation keeps its instance alive until it has finished
/// and the callbacks it posted have run, so an owner may drop its reference at any time. An owner that goes
/// away while an operation runs (a screen that is closed) calls cancel() first: nothing of that operation
/// reaches a callback afterwards, and its request is abandoned.
class QXCurrencyRateHelper : public std::enable_shared_from_this<QXCurrencyRateHelper>
{
    struct Private {
    };

public:
    using RateFetchedBlock = std::function<void(const QXCurrency &currency)>;
    using RateFetcheCompletionBlock = std::function<void(bool finished)>;
    using RateHistoryFetcheCompletionBlock = std::function<void(
        bool success, const QList<QXCurrencyRate> &rateDataList, double dLowRate, double dHighRate)>;

    /// Kinds of a pair (fetchCryptocurrencyType()).
    enum PairKind {
        NoCryptocurrency = 0,
        BothCryptocurrencies = 1,
        SourceCryptocurrency = 2,
        TargetCryptocurrency = 3,
    };

    /// Download type of a refresh: three months of daily closes.
    static constexpr int kRefreshType = 3;

    [[nodiscard]] static std::shared_ptr<QXCurrencyRateHelper> create(
        const RateServiceSettings &settings = RateServiceSettings::defaults(),
        BackgroundQueue &queue = BackgroundQueue::global());
    QXCurrencyRateHelper(Private, const RateServiceSettings &settings, BackgroundQueue &queue);

    // Callbacks (main thread).
    [[nodiscard]] const RateFetchedBlock &rateFetchedBlock() const { return m_rateFetchedBlock; }
    void setRateFetchedBlock(RateFetchedBlock block) { m_rateFetchedBlock = std::move(block); }
    [[nodiscard]] const RateFetcheCompletionBlock &rateFetcheCompletionBlock() const
    {
        return m_rateFetcheCompletionBlock;
    }
    void setRateFetcheCompletionBlock(RateFetcheCompletionBlock block)
    {
        m_rateFetcheCompletionBlock = std::move(block);
    }
    [[nodiscard]] const RateHistoryFetcheCompletionBlock &rateHistoryFetcheCompletionBlock() const
    {
        return m_rateHistoryFetcheCompletionBlock;
    }
    void setRateHistoryFetcheCompletionBlock(RateHistoryFetcheCompletionBlock block)
    {
        m_rateHistoryFetcheCompletionBlock = std::move(block);
    }

    /// The series of the last download, oldest first, with its lowest and highest rate (0 when empty).
    [[nodiscard]] const QList<QXCurrencyRate> &rateDataList() const { return m_rateDataList; }
    [[nodiscard]] double dLowRate() const { return m_dLowRate; }
    [[nodiscard]] double dHighRate() const { return m_dHighRate; }

    [[nodiscard]] const QString &exchangeHistoryRateUrl() const { return m_exchangeHistoryRateUrl; }
    /// The fiat request form: base address, symbol, range, interval.
    [[nodiscard]] const QString &exchangeHistoryRateUrlSuffix() const { return m_exchangeHistoryRateUrlSuffix; }
    [[nodiscard]] const QString &exchangeHistoryRateUrl_Cryptocurrency() const
    {
        return m_exchangeHistoryRateUrl_Cryptocurrency;
    }
    /// The cryptocurrency request form: base address, code, corsDomain, range, interval.
    [[nodiscard]] const QString &exchangeHistoryRateUrlSuffix_Cryptocurrency() const
    {
        return m_exchangeHistoryRateUrlSuffix_Cryptocurrency;
    }

    /// Whether the code (upper-cased first) is one of the cryptocurrencies the service quotes against USD.
    [[nodiscard]] static bool isCryptocurrency(const QString &shortName);
    /// Range and interval of a download type: 1 "1d"/"1h", 2 "5d"/"1h", 3 "3mo"/"1d", 5 "1y"/"1d",
    /// 6 "2y"/"1d", 7 "5y"/"1d", 4 and every other value "6mo"/"1d".
    static void fetchRangeAndInterval(int type, QString &range, QString &interval);
    /// The request address of the series of `to` against `from` (see fetchExchangeRateHistoryFromYahoo()).
    [[nodiscard]] QString requestAddress(const QXCurrency &from, const QXCurrency &to, int type) const;

    // Synchronous steps; they run on the calling thread and write the series.

    /// One series download: a fiat target as the pair symbol FROMTO=x (units of `to` per unit of `from`); a
    /// cryptocurrency target as CODE-USD whatever `from` is, inverted into units per US dollar.
    bool fetchExchangeRateHistoryFromYahoo(const QXCurrency &from, const QXCurrency &to, int type);
    /// GET of `url` and parseJsonForChart() of the answer; a transport error is logged and gives false.
    bool fetchExchangeRate(const QString &url);
    /// Fills the series from a chart document: null closes, zero times and zero rates are skipped. False
    /// for an invalid document, a document with an error, an empty "result", "quote" or "close", "timestamp"
    /// and "close" of different lengths, or no point left.
    bool parseJsonForChart(QByteArrayView json);
    /// For a cryptocurrency target: every positive rate r becomes 1 ÷ r (US dollars per unit become units per
    /// US dollar). Low and high are left as they were.
    void convertRateList(const QXCurrency &target);
    /// A record with the target's code and the rate of the series' last point; none for an empty series.
    [[nodiscard]] std::optional<QXCurrency> fetchCurrencyLastRate(const QXCurrency &target) const;
    /// Three-month download of `target` against `source`, then its last rate.
    std::optional<QXCurrency> fetchExchangeRate(const QXCurrency &source, const QXCurrency &target);

    // Posting to the main thread (from the queue).

    /// Reports `shortName` with rate −1.0: its download failed.
    void fetchRateFaild(const QString &shortName);
    void fetchRateCallback(const QXCurrency &currency);
    void fetchRateCompletionCallback(bool finished);
    void fetchRateHistoryCompletionCallback(bool success);

    // Asynchronous operations; they return at once.

    /// The refresh loop. Targets with an empty code are skipped; a target equal to the source is reported with
    /// rate 1.0 without a request; each other target gets its last rate or −1.0 when its download failed. Then
    /// the completion with true; with false at once for an empty list.
    void fetchExchangeRate(const QXCurrency &source, const QList<QXCurrency> &targetCurrencies);
    /// The history of a pair over a download type, reported through the history completion.
    void fetchExchangeRateHistory(const QXCurrency &from, const QXCurrency &to, int type);

    [[nodiscard]] static PairKind fetchCryptocurrencyType(const QXCurrency &from, const QXCurrency &to);
    /// Fills `rateDataList` with the series of `currency` in units per US dollar; an empty list and true for
    /// USD itself (no request).
    bool mFetchExchangeRateHistory(
        const QXCurrency &usd, const QXCurrency &currency, int type, QList<QXCurrencyRate> &rateDataList);

    /// Drops every operation started so far: what they posted and have yet to post never reaches a callback,
    /// and a request in progress is abandoned. Operations started afterwards run normally. Main thread.
    void cancel();

private:
    /// The history of a pair, computed on the calling thread into the series.
    bool buildHistory(const QXCurrency &from, const QXCurrency &to, int type);
    [[nodiscard]] bool isCancelled() const;
    /// Runs `operation` on the queue as one generation: cancel() between now and its end silences it.
    void runOnQueue(std::function<void(QXCurrencyRateHelper &)> operation);
    /// Posts `call` to run on the main thread unless the current operation has been cancelled by then.
    void postToMain(std::function<void(QXCurrencyRateHelper &)> call);
    void resetSeries();

    BackgroundQueue &m_queue;
    HttpClient m_http;
    RateFetchedBlock m_rateFetchedBlock;
    RateFetcheCompletionBlock m_rateFetcheCompletionBlock;
    RateHistoryFetcheCompletionBlock m_rateHistoryFetcheCompletionBlock;

    QList<QXCurrencyRate> m_rateDataList;
    double m_dLowRate = 0.0;
    double m_dHighRate = 0.0;

    QString m_exchangeHistoryRateUrl;
    QString m_exchangeHistoryRateUrlSuffix;
    QString m_exchangeHistoryRateUrl_Cryptocurrency;
    QString m_exchangeHistoryRateUrlSuffix_Cryptocurrency;
    QString m_corsDomain;

    /// Raised by cancel(); an operation runs under the generation it started with.
    std::atomic<quint64> m_generation {0};
    /// The generation of the operation the queue is running; written and read on the queue only.
    quint64 m_runningGeneration = 0;
};
