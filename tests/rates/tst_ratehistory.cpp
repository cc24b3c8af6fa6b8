// QXCurrencyRateHelper's asynchronous operations against TestHttpServer on 127.0.0.1: the refresh loop, the
// history of a pair with its four kinds, cancellation and the lifetime of an instance.
#include "QXCurrencyRateHelper.h"
#include "TestHttpServer.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <atomic>
#include <future>

namespace
{

using Reply = TestHttpServer::Reply;
using Action = TestHttpServer::Action;
using Series = QList<QXCurrencyRate>;

// Seconds in one day; every expected timestamp is a whole number of days after kFirstDay, so d3 is
// kFirstDay + 259200.
constexpr qint64 kDay = 86400;
// Time of the first expected point in the six-month series; every timestamp in historyOfAPair_data
// is an offset from it.
constexpr qint64 kFirstDay = 1717974000;

// Builds a currency record with only its code set; every other field keeps its default.
QXCurrency currency(const QString &code)
{
    QXCurrency record;
    record.shortName = code;
    return record;
}

// Seventeen significant digits print any double so that it reads back as the same value, so two
// texts are equal exactly when the values are; 0.1 + 0.2 against 0.3 fails with
// 0.30000000000000004 against 0.29999999999999999 in the message.
QString exact(double value)
{
    return QString::number(value, 'g', 17);
}

/// A series as "timestamp=rate" texts with every digit, for exact comparisons with readable failures.
QStringList texts(const Series &series)
{
    QStringList lines;
    for (const QXCurrencyRate &point : series)
        lines << QString::number(point.timestamp) + u'=' + exact(point.rate);
    return lines;
}

// What one history completion delivered, plus whether that completion ran on the application's
// main thread.
struct History {
    bool success = false;
    Series series;
    double low = 0.0;
    double high = 0.0;
    bool onMainThread = false;
};

// Starts a history fetch and waits for its completion; returns nothing if none arrives within 30
// seconds. The block installed here replaces any completion block set before, so a counter in an
// earlier block stops counting.
std::optional<History> fetchHistory(QXCurrencyRateHelper &helper, const QString &from, const QString &to, int type)
{
    std::optional<History> history;
    helper.setRateHistoryFetcheCompletionBlock([&history](bool success, const Series &series, double low, double high) {
        history = History {success, series, low, high, QThread::currentThread() == qApp->thread()};
    });
    helper.fetchExchangeRateHistory(currency(from), currency(to), type);
    // qWaitFor processes events while it waits, which is what lets a completion posted to the main
    // thread run at all.
    if (!QTest::qWaitFor([&] { return history.has_value(); }, 30000))
        return std::nullopt;
    return history;
}

// Queues a marker task on the global background queue and waits until it has run; returns false
// after 30 seconds without it.
bool drainBackgroundQueue()
{
    // The task holds the flag through a shared pointer, so a marker that runs after a timed-out
    // wait still writes to live memory.
    auto drained = std::make_shared<std::atomic<bool>>(false);
    BackgroundQueue::global().async([drained] { drained->store(true); });
    return QTest::qWaitFor([&] { return drained->load(); }, 30000);
}

// Server target of a fiat pair; the defaults are the six-month daily request that most rows
// expect.
QString fiat(const QString &symbol, const QString &range = QStringLiteral("6mo"), const QString &interval = "1d")
{
    return TestHttpServer::fiatTarget(symbol, range, interval);
}

// Server target of a cryptocurrency code, with the same six-month daily defaults.
QString coin(const QString &code, const QString &range = QStringLiteral("6mo"), const QString &interval = "1d")
{
    return TestHttpServer::cryptocurrencyTarget(code, range, interval);
}

} // namespace

// Each slot builds its own TestHttpServer and helper, so recorded requests and callbacks never
// carry over from one test to the next.
class RateHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode sends standard paths to test locations, so nothing written here lands in the
        // user's real data.
        QStandardPaths::setTestModeEnabled(true);
        clearProxyVariables();
    }

    // Each row names the pair, the targets the server must see in that order, and the series
    // expected from type 4; low and high are derived from that series in the test.
    void historyOfAPair_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<Series>("series");

        // Day offsets; there is no d2 because none of the expected series has a point on that day.
        const qint64 d0 = kFirstDay;
        const qint64 d1 = kFirstDay + kDay;
        const qint64 d3 = kFirstDay + 3 * kDay;
        const qint64 d4 = kFirstDay + 4 * kDay;

        // Neither is a cryptocurrency: the pair itself, as parsed (the null close is skipped).
        QTest::newRow("EUR to JPY") << "EUR"
                                    << "JPY" << QStringList {fiat("EURJPY=x")}
                                    << Series {{d0, 168.71}, {d1, 168.95}, {d3, 169.12}, {d4, 168.4}};
        // Coins per US dollar: the download inverts the dollar quotes.
        QTest::newRow("USD to BTC") << "USD"
                                    << "BTC" << QStringList {coin("BTC")}
                                    << Series {{d0, 1 / 64000.0},
                                           {d1, 1 / 65000.0},
                                           {d3 + 1, 1 / 66000.0},
                                           {d4, 1 / 62500.0},
                                           {d4 + kDay, 1 / 67000.0}};
        // Inverted by the download and once more for the US dollar target: dollars per coin.
        QTest::newRow("BTC to USD") << "BTC"
                                    << "USD" << QStringList {coin("BTC")}
                                    << Series {{d0, 1 / (1 / 64000.0)},
                                           {d1, 1 / (1 / 65000.0)},
                                           {d3 + 1, 1 / (1 / 66000.0)},
                                           {d4, 1 / (1 / 62500.0)},
                                           {d4 + kDay, 1 / (1 / 67000.0)}};
        // Coins per euro at the times both series share: the coin's point one second off the euro's and
        // the one beyond the euro series are dropped.
        QTest::newRow("EUR to BTC") << "EUR"
                                    << "BTC" << QStringList {fiat("USDEUR=x"), coin("BTC")}
                                    << Series {{d0, (1 / 64000.0) / 0.92},
                                           {d1, (1 / 65000.0) / 0.925},
                                           {d4, (1 / 62500.0) / 0.95}};
        // Euros per coin; euro points without a coin point at the same time are dropped.
        QTest::newRow("BTC to EUR") << "BTC"
                                    << "EUR" << QStringList {coin("BTC"), fiat("USDEUR=x")}
                                    << Series {{d0, 0.92 / (1 / 64000.0)},
                                           {d1, 0.925 / (1 / 65000.0)},
                                           {d4, 0.95 / (1 / 62500.0)}};
        // Both are coins and each download gives coins per US dollar, so DOGE to BTC is
        // (1/64000)/(1/0.125) = 0.125/64000, about 1.95e-6; the expected points sit only at d0 and
        // d1.
        QTest::newRow("DOGE to BTC") << "DOGE"
                                     << "BTC" << QStringList {coin("DOGE"), coin("BTC")}
                                     << Series {{d0, (1 / 64000.0) / (1 / 0.125)}, {d1, (1 / 65000.0) / (1 / 0.16)}};
    }

    void historyOfAPair()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, requests);
        QFETCH(Series, series);

        // Every row registers all four fixtures, so the request list shows which downloads a pair
        // needed and in what order.
        TestHttpServer server;
        server.setReply(fiat("EURJPY=x"), Reply::fixture(QStringLiteral("eurjpy_6mo.json")));
        server.setReply(fiat("USDEUR=x"), Reply::fixture(QStringLiteral("usdeur_6mo.json")));
        server.setReply(coin("BTC"), Reply::fixture(QStringLiteral("btcusd_6mo.json")));
        server.setReply(coin("DOGE"), Reply::fixture(QStringLiteral("dogeusd_6mo.json")));
        const auto helper = QXCurrencyRateHelper::create(server.settings());

        const std::optional<History> history = fetchHistory(*helper, from, to, 4);
        QVERIFY(history);
        QVERIFY(history->onMainThread);
        QVERIFY(history->success);
        // Compared as a whole list, so an extra, missing or reordered download fails.
        QCOMPARE(server.requests(), requests);
        // Compared as texts, so a failure prints every digit of both sides.
        QCOMPARE(texts(history->series), texts(series));
        // Low and high are recomputed from the expected points; for EUR to JPY that gives 168.4
        // and 169.12.
        double low = series.first().rate;
        double high = low;
        for (const QXCurrencyRate &point : series) {
            low = std::min(low, point.rate);
            high = std::max(high, point.rate);
        }
        QCOMPARE(exact(history->low), exact(low));
        QCOMPARE(exact(history->high), exact(high));
    }

    // A point pairs with another only at the very same second: of the hourly points, one survives.
    void hourlyPointsMustCoincideToTheSecond()
    {
        TestHttpServer server;
        server.setReply(fiat("USDEUR=x", "1d", "1h"), Reply::fixture(QStringLiteral("usdeur_1d.json")));
        server.setReply(coin("BTC", "1d", "1h"), Reply::fixture(QStringLiteral("btcusd_1d.json")));
        const auto helper = QXCurrencyRateHelper::create(server.settings());
        const std::optional<History> history = fetchHistory(*helper, "EUR", "BTC", 1);
        QVERIFY(history && history->success);
        // The single expected point, 1718319600 + 10800; (1/66300)/0.933 is the same coin-per-euro
        // division as the daily EUR to BTC row.
        const qint64 lastHour = 1718319600 + 3 * 3600;
        QCOMPARE(texts(history->series), texts(Series {{lastHour, (1 / 66300.0) / 0.933}}));
    }

    // Success with an empty series still reports low and high, both as 0.0.
    void noSharedTimesGiveAnEmptySuccess()
    {
        TestHttpServer server;
        // Hourly euro points against daily coin points of other days.
        server.setReply(fiat("USDEUR=x"), Reply::fixture(QStringLiteral("usdeur_1d.json")));
        server.setReply(coin("DOGE"), Reply::fixture(QStringLiteral("dogeusd_6mo.json")));
        const auto helper = QXCurrencyRateHelper::create(server.settings());
        const std::optional<History> history = fetchHistory(*helper, "EUR", "DOGE", 4);
        QVERIFY(history);
        QVERIFY(history->success);
        QVERIFY(history->series.isEmpty());
        QCOMPARE(history->low, 0.0);
        QCOMPARE(history->high, 0.0);
    }

    // The reply column replaces the good reply of the failing target; requests is what the server
    // must have seen before the history gave up.
    void anyFailedDownloadFailsTheHistory_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QStringList>("requests");

        QTest::newRow("pair unknown") << "EUR"
                                      << "JPY" << fiat("EURJPY=x") << Reply::fixture("unknown_symbol.json", 404)
                                      << QStringList {fiat("EURJPY=x")};
        QTest::newRow("source series, the second is not asked for")
            << "EUR"
            << "BTC" << fiat("USDEUR=x") << Reply::fixture("error_page.html") << QStringList {fiat("USDEUR=x")};
        // The source series succeeds, so both targets are asked for and the reset on the second
        // fails the whole history.
        QTest::newRow("target series") << "EUR"
                                       << "BTC" << coin("BTC") << Reply::of(Action::Reset)
                                       << QStringList {fiat("USDEUR=x"), coin("BTC")};
        QTest::newRow("the only series") << "USD"
                                         << "BTC" << coin("BTC") << Reply::fixture("usdgbp_3mo_mismatch.json")
                                         << QStringList {coin("BTC")};
    }

    void anyFailedDownloadFailsTheHistory()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, failing);
        QFETCH(Reply, reply);
        QFETCH(QStringList, requests);

        TestHttpServer server;
        server.setReply(fiat("EURJPY=x"), Reply::fixture(QStringLiteral("eurjpy_6mo.json")));
        server.setReply(fiat("USDEUR=x"), Reply::fixture(QStringLiteral("usdeur_6mo.json")));
        server.setReply(coin("BTC"), Reply::fixture(QStringLiteral("btcusd_6mo.json")));
        // Registered after the good replies, so it replaces the one for the same target.
        server.setReply(failing, reply);
        const auto helper = QXCurrencyRateHelper::create(server.settings());
        const std::optional<History> history = fetchHistory(*helper, from, to, 4);
        QVERIFY(history);
        // Failure is still reported through the completion, not by leaving it uncalled.
        QVERIFY(!history->success);
        QCOMPARE(server.requests(), requests);
    }

    void refreshLoopReportsInOrderOnTheMainThread()
    {
        TestHttpServer server;
        server.setReply(fiat("USDEUR=x", "3mo", "1d"), Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        const auto helper = QXCurrencyRateHelper::create(server.settings());

        QStringList events;
        bool allOnMainThread = true;
        // Each report becomes code=rate/symbol; the symbol is empty unless the record passed in
        // had one.
        helper->setRateFetchedBlock([&](const QXCurrency &fetched) {
            allOnMainThread = allOnMainThread && QThread::currentThread() == qApp->thread();
            events << fetched.shortName + u'=' + exact(fetched.rate) + u'/' + fetched.symbol;
        });
        // The flag prints as done=1 for true, as the expected list shows.
        helper->setRateFetcheCompletionBlock([&](bool finished) {
            allOnMainThread = allOnMainThread && QThread::currentThread() == qApp->thread();
            events << QStringLiteral("done=%1").arg(finished);
        });
        // USD goes in with a symbol and a rate of 0.5; it comes back with rate 1 and its symbol
        // kept, so the source's rate is set, not downloaded.
        QXCurrency usd = currency("USD");
        usd.symbol = QStringLiteral("$");
        usd.rate = 0.5;
        helper->fetchExchangeRate(
            currency("USD"), QList<QXCurrency> {usd, currency(""), currency("EUR"), currency("XYZ")});
        // Four events: three reports, none for the empty code, and the completion.
        QTRY_COMPARE(events.size(), 4);
        QVERIFY(allOnMainThread);
        // The source itself keeps its record with rate 1; an empty code is skipped; a failure reports -1.
        QCOMPARE(events, QStringList({"USD=1/$", "EUR=" + exact(0.9268) + u'/', "XYZ=-1/", "done=1"}));
        // XYZ has no registered reply, so its request fails and it is reported with -1; neither
        // USD nor the empty code is requested.
        QCOMPARE(server.requests(), QStringList({fiat("USDEUR=x", "3mo", "1d"), fiat("USDXYZ=x", "3mo", "1d")}));
    }

    void emptyRefreshListCompletesWithFalse()
    {
        // No TestHttpServer here: with an empty list nothing should be requested.
        const auto helper = QXCurrencyRateHelper::create(RateServiceSettings::forServiceRoot("http://127.0.0.1:9"));
        QList<bool> completions;
        helper->setRateFetcheCompletionBlock([&](bool finished) { completions << finished; });
        helper->fetchExchangeRate(currency("USD"), QList<QXCurrency> {});
        // Asynchronous even with nothing to do.
        QVERIFY(completions.isEmpty());
        // An empty list completes exactly once, with false.
        QTRY_COMPARE(completions, QList<bool>({false}));
    }

    void cancelDropsTheRunningOperation()
    {
        TestHttpServer server;
        // The default six-month target stalls while the one-year daily target answers; the second
        // fetch below can only succeed through a target other than the stalled one.
        server.setReply(fiat("EURJPY=x"), Reply::of(Action::Stall));
        server.setReply(fiat("EURJPY=x", "1y", "1d"), Reply::fixture(QStringLiteral("eurjpy_6mo.json")));
        // Far beyond the waits below: only the cancellation ends the stalled request in time.
        const auto helper = QXCurrencyRateHelper::create(server.settings(std::chrono::seconds(120)));

        int completions = 0;
        helper->setRateHistoryFetcheCompletionBlock([&](bool, const Series &, double, double) { ++completions; });
        helper->fetchExchangeRateHistory(currency("EUR"), currency("JPY"), 4);
        // Waits until the stalled request has reached the server, so the cancellation hits an
        // operation in flight.
        QTRY_COMPARE(server.requests().size(), 1);
        // Set before cancel so the warning it causes counts as expected; the test fails if it
        // never appears.
        QTest::ignoreMessage(QtWarningMsg, "The request was cancelled.");
        helper->cancel();
        // The server saw the client close the stalled connection, long before the 120-second
        // time-out could.
        QTRY_COMPARE(server.stalledClosedByClient(), 1);
        // Drains the queue and runs posted events, so any completion that slipped through would
        // have run by now.
        QVERIFY(drainBackgroundQueue());
        QCoreApplication::processEvents();
        QCOMPARE(completions, 0);

        // The instance serves the operations started after the cancellation.
        const std::optional<History> history = fetchHistory(*helper, "EUR", "JPY", 5);
        QVERIFY(history && history->success);
        // Four points: the same EUR to JPY fixture answers, its null close skipped.
        QCOMPARE(history->series.size(), 4);
        // fetchHistory replaced the counting block, so this shows only that the cancelled
        // operation never called the first block late.
        QCOMPARE(completions, 0);
    }

    void cancelAlsoDropsWhatWasAlreadyPosted()
    {
        // A refresh of the source alone needs no request: its two callbacks are posted straight away.
        const auto helper = QXCurrencyRateHelper::create(RateServiceSettings::forServiceRoot("http://127.0.0.1:9"));
        QStringList events;
        helper->setRateFetchedBlock([&](const QXCurrency &fetched) { events << fetched.shortName; });
        helper->setRateFetcheCompletionBlock([&](bool) { events << QStringLiteral("done"); });
        // A refresh of USD to the list holding only USD.
        helper->fetchExchangeRate(currency("USD"), QList<QXCurrency> {currency("USD")});
        // Wait, without running the main thread's events, until both are posted.
        std::promise<void> posted;
        // The promise blocks this thread without processing events, so the posted callbacks stay
        // queued; this relies on the queue running the marker after the helper's earlier
        // background work.
        BackgroundQueue::global().async([&posted] { posted.set_value(); });
        posted.get_future().wait();

        // Cancel comes after the callbacks are posted but before any event has been processed.
        helper->cancel();
        // Delivers whatever was posted; the events list stays empty, so cancel discarded callbacks
        // already in the main thread's queue.
        QCoreApplication::processEvents();
        QVERIFY(events.isEmpty());
    }

    void anOperationKeepsItsInstanceAlive()
    {
        TestHttpServer server;
        server.setReply(fiat("EURJPY=x"), Reply::fixture(QStringLiteral("eurjpy_6mo.json")));
        auto helper = QXCurrencyRateHelper::create(server.settings());
        // A weak pointer watches the instance without keeping it alive.
        const std::weak_ptr<QXCurrencyRateHelper> watcher = helper;
        bool completed = false;
        bool aliveInCompletion = false;
        // The completion records whether the instance still exists while the completion runs.
        helper->setRateHistoryFetcheCompletionBlock([&](bool success, const Series &, double, double) {
            completed = success;
            aliveInCompletion = !watcher.expired();
        });
        helper->fetchExchangeRateHistory(currency("EUR"), currency("JPY"), 4);
        // The owner lets go at once, as a closed screen would.
        helper.reset();
        // After the reset the instance still lives: the running operation holds its own reference.
        QVERIFY(!watcher.expired());
        QTRY_VERIFY(completed);
        QVERIFY(aliveInCompletion);
        // Draining the queue and the posted events lets the operation release its last reference;
        // only then does the watcher expire.
        QVERIFY(drainBackgroundQueue());
        QCoreApplication::processEvents();
        QVERIFY(watcher.expired());
    }
};

// Runs with a QCoreApplication and no GUI; its event loop carries the network replies and the
// callbacks posted to the main thread.
QTEST_GUILESS_MAIN(RateHistoryTest)
#include "tst_ratehistory.moc"
