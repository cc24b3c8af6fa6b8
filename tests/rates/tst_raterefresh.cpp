// The refresh of the listed currencies through QXUtility: a real encrypted store in a temporary directory,
// the downloads on the background queue against TestHttpServer on 127.0.0.1.
#include "BackgroundQueue.h"
#include "QXUtility.h"
#include "StoreFixture.h"
#include "TestHttpServer.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace
{

using Reply = TestHttpServer::Reply;
using Action = TestHttpServer::Action;

// The refresh asks for three months of daily closes, as the request lists checked below show.
const QString kThreeMonths = QStringLiteral("3mo");
const QString kDaily = QStringLiteral("1d");

// Only fiat pairs go through this; cryptocurrency targets are built with cryptocurrencyTarget
// directly.
QString fiat(const QString &symbol)
{
    return TestHttpServer::fiatTarget(symbol, kThreeMonths, kDaily);
}

/// Every digit of a double, so that comparisons are exact.
QString exact(double value)
{
    return QString::number(value, 'g', 17);
}

/// Every stored rate by code, as exact texts.
QHash<QString, QString> storedRates(QXDBHelper &dbHelper)
{
    // Keyed by code and compared as whole hashes, so an unexpected change to any currency fails.
    QHash<QString, QString> rates;
    const QList<QXCurrency> all = dbHelper.getAllCurrency();
    for (const QXCurrency &currency : all)
        rates.insert(currency.shortName, exact(currency.rate));
    return rates;
}

/// Waits until the background queue has finished everything queued before this call.
bool drainBackgroundQueue()
{
    // The task holds the flag through a shared pointer, so a marker that runs after a timed-out
    // wait still writes to live memory.
    auto drained = std::make_shared<std::atomic<bool>>(false);
    BackgroundQueue::global().async([drained] { drained->store(true); });
    return QTest::qWaitFor([&] { return drained->load(); }, 30000);
}

/// A store in a temporary directory with the often-used list given, and a QXUtility on it.
struct Refresh {
    // Members are built in declaration order: dir first, so its path exists for the store, then
    // the utility on the store's db helper and profile. Destruction runs backwards, so the utility
    // goes before the store and the directory.
    Refresh(const TestHttpServer &server, const QString &oftenCurrency, std::chrono::milliseconds timeout)
        : store(dir.path()), utility(std::make_unique<QXUtility>(store.dbHelper, store.profile))
    {
        store.open();
        store.profile.setOftenCurrency(oftenCurrency);
        RateServiceSettings settings = server.settings(timeout);
        // A cap of 64 * 1024 = 65536 bytes, which the oversized rows exceed and whose warning text
        // they match.
        settings.maxResponseBytes = 64 * 1024;
        utility->setRateServiceSettings(settings);
    }

    /// Runs one refresh to its end; the completion's flag, or nothing when it never came.
    std::optional<bool> run()
    {
        std::optional<bool> result;
        // The completion writes to a local captured by reference, so it must arrive within the
        // 30-second wait.
        utility->updateCurrencyRate([&result](bool finished) { result = finished; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000))
            return std::nullopt;
        return result;
    }

    QTemporaryDir dir;
    StoreFixture store;
    std::unique_ptr<QXUtility> utility;
};

// With bytes = 200 * 1024 = 204800 padding characters, the body is far over the 65536-byte cap set
// in Refresh.
QByteArray oversized(qsizetype bytes)
{
    // A valid document that is simply too long: the padding sits in a key the reader ignores.
    const QByteArray head = R"({"chart":{"result":[{"meta":{"padding":")";
    const QByteArray tail = R"("},"timestamp":[1718060400],"indicators":{"quote":[{"close":[0.5]}]}}],"error":null}})";
    return head + QByteArray(bytes, 'x') + tail;
}

} // namespace

class RateRefreshTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Turns off the store's info logging so its messages don't mix with the ShortName lines
        // the refresh test expects.
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.store.info=false"));
        // The rate service is reached directly; a proxy of the environment must not stand in between.
        clearProxyVariables();
    }

    void refreshStoresTheLastCloses()
    {
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        server.setReply(fiat(QStringLiteral("USDJPY=x")), Reply::fixture(QStringLiteral("usdjpy_3mo.json")));
        server.setReply(TestHttpServer::cryptocurrencyTarget(QStringLiteral("DOGE"), kThreeMonths, kDaily),
            Reply::fixture(QStringLiteral("dogeusd_3mo.json")));
        server.setReply(fiat(QStringLiteral("USDXAU=x")), Reply::fixture(QStringLiteral("usdxau_3mo.json")));
        // USD is listed but is the source, so five codes need four downloads.
        Refresh refresh(server, QStringLiteral("USD,EUR,JPY,DOGE,XAU"), std::chrono::seconds(5));
        // The spy records every currencyRateFetched emission with its code and rate arguments.
        QSignalSpy fetched(refresh.utility.get(), &QXUtility::currencyRateFetched);
        // The expected hash below starts from this snapshot, so every code not changed there must
        // keep its rate.
        const QHash<QString, QString> before = storedRates(refresh.store.dbHelper);

        // Each report is logged at info level with ten decimals; ignoreMessage marks these as
        // expected, and the test fails if one is missing.
        QTest::ignoreMessage(QtInfoMsg, "ShortName=USD  Rate=1.0000000000");
        QTest::ignoreMessage(QtInfoMsg, "ShortName=EUR  Rate=0.9268000000");
        QTest::ignoreMessage(QtInfoMsg, "ShortName=JPY  Rate=156.2700000000");
        QTest::ignoreMessage(QtInfoMsg, "ShortName=DOGE  Rate=6.2500000000");
        QTest::ignoreMessage(QtInfoMsg, "ShortName=XAU  Rate=0.0000123457");
        // Whole seconds, to bound the update time the refresh stores.
        const qint64 started = QDateTime::currentSecsSinceEpoch();
        // The flag is clear before and after; the run itself sets it and clears it.
        QVERIFY(!refresh.utility->updatingCurrencyRate());
        const std::optional<bool> finished = refresh.run();
        QVERIFY(finished == std::optional<bool>(true));
        QVERIFY(!refresh.utility->updatingCurrencyRate());

        // USD is the source: reported with 1 and never requested. A fiat currency is asked for as a pair with
        // three months of daily closes, a cryptocurrency in its own form, in list order, one at a time.
        QCOMPARE(server.requests(),
            QStringList({fiat(QStringLiteral("USDEUR=x")),
                fiat(QStringLiteral("USDJPY=x")),
                TestHttpServer::cryptocurrencyTarget(QStringLiteral("DOGE"), kThreeMonths, kDaily),
                fiat(QStringLiteral("USDXAU=x"))}));

        QStringList reported;
        for (const QList<QVariant> &arguments : std::as_const(fetched))
            reported << arguments.at(0).toString() + u'=' + exact(arguments.at(1).toDouble());
        QCOMPARE(reported,
            QStringList({"USD=" + exact(1.0),
                "EUR=" + exact(0.9268),
                "JPY=" + exact(156.27),
                "DOGE=" + exact(6.25),
                "XAU=" + exact(0.0000123457)}));

        QHash<QString, QString> expected = before;
        expected[QStringLiteral("EUR")] = exact(0.9268);
        // The last close is null: the last one before it counts.
        expected[QStringLiteral("JPY")] = exact(156.27);
        // US dollars per coin (0.16) become coins per US dollar.
        expected[QStringLiteral("DOGE")] = exact(6.25);
        // Rounded to 10 decimals before it is stored.
        expected[QStringLiteral("XAU")] = exact(0.0000123457);
        QCOMPARE(storedRates(refresh.store.dbHelper), expected);

        // The update time falls within the run; resetting it in memory and reloading the profile
        // shows it was written to the store.
        const qint64 updated = refresh.store.profile.rateLastUpdateTime();
        QVERIFY(updated >= started && updated <= QDateTime::currentSecsSinceEpoch());
        refresh.store.profile.setRateLastUpdateTime(0);
        refresh.store.profile.loadAllProfileInfo();
        QCOMPARE(refresh.store.profile.rateLastUpdateTime(), updated);
    }

    void failureKeepsTheStoredRate_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("timeoutMs");
        // A regular expression for one expected warning; an empty text adds no expectation.
        QTest::addColumn<QString>("logged");

        // 5000 ms for every row except the stall, which uses 300 ms so its time-out fires quickly.
        const int normal = 5000;
        const auto fixture
            = [](const char *name, int status = 200) { return Reply::fixture(QString::fromLatin1(name), status); };
        const auto json = [](const QByteArray &body, int status = 200) { return Reply::json(body, status); };

        QTest::newRow("unknown symbol, status 404")
            << fixture("unknown_symbol.json", 404) << normal << "HTTP status 404";
        QTest::newRow("unknown symbol, status 200") << fixture("unknown_symbol.json") << normal << "";
        QTest::newRow("timestamp and close of different lengths")
            << fixture("usdgbp_3mo_mismatch.json") << normal << "";
        QTest::newRow("HTML error page") << fixture("error_page.html") << normal << "";
        QTest::newRow("HTML error page, status 503") << fixture("error_page.html", 503) << normal << "HTTP status 503";
        QTest::newRow("status 500 with a chart document")
            << fixture("usdeur_3mo.json", 500) << normal << "HTTP status 500";
        QTest::newRow("status 500 with an error document")
            << json(R"({"finance":{"result":null,"error":{"code":"Internal","description":"oops"}}})", 500) << normal
            << "HTTP status 500";
        QTest::newRow("empty body") << json({}) << normal << "";
        QTest::newRow("wrong types") << json(
            R"({"chart":{"result":[{"timestamp":"1718060400","indicators":{"quote":[{"close":"0.5"}]}}]}})")
                                     << normal << "";
        // 200000 opening brackets followed by as many closing ones.
        QTest::newRow("deep nesting") << json(QByteArray(200000, '[') + QByteArray(200000, ']')) << normal << "";
        QTest::newRow("not UTF-8") << json(QByteArray("{\"chart\":\"\xc3\x28\xa0\xa1\"}")) << normal << "";
        QTest::newRow("only null closes") << json(
            R"({"chart":{"result":[{"timestamp":[1,2],"indicators":{"quote":[{"close":[null,null]}]}}],"error":null}})")
                                          << normal << "";
        // These two parse but are refused when stored, with a warning containing "not stored";
        // 4e-11 rounds to 0 at ten decimals.
        QTest::newRow("negative close") << json(
            R"({"chart":{"result":[{"timestamp":[1],"indicators":{"quote":[{"close":[-0.93]}]}}],"error":null}})")
                                        << normal << "not stored";
        QTest::newRow("close below the stored resolution") << json(
            R"({"chart":{"result":[{"timestamp":[1],"indicators":{"quote":[{"close":[4e-11]}]}}],"error":null}})")
                                                           << normal << "not stored";
        Reply announced = json(oversized(200 * 1024));
        QTest::newRow("body over the size cap, announced") << announced << normal << "larger than 65536 bytes";
        // The same body sent chunked, with no length announced, so the cap has to hold while the
        // body is read.
        Reply chunked = announced;
        chunked.chunked = true;
        QTest::newRow("body over the size cap, chunked") << chunked << normal << "larger than 65536 bytes";
        QTest::newRow("connection reset") << Reply::of(Action::Reset) << normal << "";
        QTest::newRow("closed without an answer") << Reply::of(Action::CloseWithoutAnswer) << normal << "";
        Reply truncated = fixture("usdeur_3mo.json");
        truncated.action = Action::Truncate;
        QTest::newRow("body cut short") << truncated << normal << "";
        QTest::newRow("server never answers") << Reply::of(Action::Stall) << 300 << "[Tt]imed out";
        // A 302 whose location is the same target, so every answer redirects again.
        Reply loop = json({}, 302);
        loop.location = fiat(QStringLiteral("USDEUR=x")).toLatin1();
        QTest::newRow("redirect loop") << loop << normal << "[Rr]edirect";
    }

    void failureKeepsTheStoredRate()
    {
        QFETCH(Reply, reply);
        QFETCH(int, timeoutMs);
        QFETCH(QString, logged);

        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), reply);
        server.setReply(fiat(QStringLiteral("USDJPY=x")), Reply::fixture(QStringLiteral("usdjpy_3mo.json")));
        Refresh refresh(server, QStringLiteral("EUR,JPY"), std::chrono::milliseconds(timeoutMs));
        QSignalSpy fetched(refresh.utility.get(), &QXUtility::currencyRateFetched);
        // EUR keeps its stored rate; only JPY is expected to change.
        QHash<QString, QString> expected = storedRates(refresh.store.dbHelper);
        expected[QStringLiteral("JPY")] = exact(156.27);
        // Set to 1 so the check below shows the failed run still wrote a new time.
        refresh.store.profile.setRateLastUpdateTime(1);

        if (!logged.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        // One failed currency does not fail the refresh: it still completes with true.
        QVERIFY(refresh.run() == std::optional<bool>(true));

        // The failed currency keeps its rate exactly; the refresh goes on with the next one and still ends
        // with a new update time.
        QCOMPARE(storedRates(refresh.store.dbHelper), expected);
        QCOMPARE(fetched.size(), 2);
        // EUR is reported with -1, and before JPY, in list order.
        QCOMPARE(fetched.at(0), QVariantList({QStringLiteral("EUR"), -1.0}));
        QCOMPARE(fetched.at(1), QVariantList({QStringLiteral("JPY"), 156.27}));
        QVERIFY(refresh.store.profile.rateLastUpdateTime() > 1);
    }

    void redirectIsFollowed()
    {
        TestHttpServer server;
        Reply moved = Reply::json({}, 302);
        // A relative location, which is resolved against the server that sent it.
        moved.location = "/moved/eur.json";
        server.setReply(fiat(QStringLiteral("USDEUR=x")), moved);
        server.setReply(QStringLiteral("/moved/eur.json"), Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        Refresh refresh(server, QStringLiteral("EUR"), std::chrono::seconds(5));
        QVERIFY(refresh.run() == std::optional<bool>(true));
        QCOMPARE(server.requests(), QStringList({fiat(QStringLiteral("USDEUR=x")), QStringLiteral("/moved/eur.json")}));
        QCOMPARE(exact(refresh.store.dbHelper.getCurrencyByShortName(QStringLiteral("EUR"))->rate), exact(0.9268));
    }

    void emptyListStillSetsTheUpdateTime_data()
    {
        QTest::addColumn<QString>("oftenCurrency");
        QTest::newRow("empty") << "";
        // Only commas, so there is no code left to download.
        QTest::newRow("only separators") << ",,";
    }

    void emptyListStillSetsTheUpdateTime()
    {
        QFETCH(QString, oftenCurrency);
        TestHttpServer server;
        Refresh refresh(server, oftenCurrency, std::chrono::seconds(5));
        refresh.store.profile.setRateLastUpdateTime(0);
        QVERIFY(refresh.run() == std::optional<bool>(true));
        QVERIFY(refresh.store.profile.rateLastUpdateTime() > 0);
        QVERIFY(!refresh.utility->updatingCurrencyRate());
        QVERIFY(server.requests().isEmpty());
    }

    void secondCallWhileRunningIsRefused()
    {
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        server.setReply(fiat(QStringLiteral("USDJPY=x")), Reply::fixture(QStringLiteral("usdjpy_3mo.json")));
        Refresh refresh(server, QStringLiteral("EUR,JPY"), std::chrono::seconds(5));

        QList<bool> first;
        QList<bool> second;
        // The first call starts the refresh and sets the flag at once.
        refresh.utility->updateCurrencyRate([&first](bool finished) { first << finished; });
        QVERIFY(refresh.utility->updatingCurrencyRate());
        refresh.utility->updateCurrencyRate([&second](bool finished) { second << finished; });
        // Refused at once, without waiting for the running refresh.
        QCOMPARE(second, QList<bool>({false}));

        QTRY_COMPARE(first, QList<bool>({true}));
        // After the first refresh ends, the queue and the posted events are drained to show the
        // refused call's completion is never called a second time.
        QVERIFY(drainBackgroundQueue());
        QCoreApplication::processEvents();
        QCOMPARE(second, QList<bool>({false}));
        QCOMPARE(server.requests(), QStringList({fiat(QStringLiteral("USDEUR=x")), fiat(QStringLiteral("USDJPY=x"))}));

        // Once it has ended, the next refresh runs.
        QVERIFY(refresh.run() == std::optional<bool>(true));
        // Two more downloads, one for each listed code.
        QCOMPARE(server.requests().size(), 4);
    }

    void mainThreadReadsRatesDuringARefresh()
    {
        TestHttpServer server;
        // Eight codes, so the refresh lasts long enough for the reads below to overlap it.
        const QStringList codes = {"EUR", "JPY", "GBP", "CHF", "CAD", "AUD", "CNY", "SEK"};
        for (const QString &code : codes) {
            // JPY reads the yen fixture; every other code reuses the euro fixture and so expects
            // 0.9268.
            const QString fixture
                = code == u"JPY" ? QStringLiteral("usdjpy_3mo.json") : QStringLiteral("usdeur_3mo.json");
            server.setReply(fiat(QStringLiteral("USD") + code + QStringLiteral("=x")), Reply::fixture(fixture));
        }
        Refresh refresh(server, codes.join(u','), std::chrono::seconds(5));
        const QHash<QString, QString> before = storedRates(refresh.store.dbHelper);

        bool done = false;
        // done is set by the completion, which needs events processed, so the loop below keeps
        // running them.
        refresh.utility->updateCurrencyRate([&done](bool) { done = true; });
        int reads = 0;
        while (!done) {
            // Every read sees either the old rate or the new one, never anything in between.
            for (const QString &code : codes) {
                const QString now = exact(refresh.store.dbHelper.getCurrencyByShortName(code)->rate);
                const QString fresh = exact(code == u"JPY" ? 156.27 : 0.9268);
                if (now != before.value(code) && now != fresh)
                    QFAIL(qPrintable(code + QStringLiteral(" read as ") + now));
                ++reads;
            }
            // Up to 5 ms of events per pass, letting posted reports and the completion arrive.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // At least one pass of reads ran before the refresh ended.
        QVERIFY(reads > 0);
        for (const QString &code : codes)
            QCOMPARE(exact(refresh.store.dbHelper.getCurrencyByShortName(code)->rate),
                exact(code == u"JPY" ? 156.27 : 0.9268));
    }

    void ownerGoneDuringARefresh()
    {
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::of(Action::Stall));
        server.setReply(fiat(QStringLiteral("USDJPY=x")), Reply::fixture(QStringLiteral("usdjpy_3mo.json")));
        // A time-out far beyond the wait below: only the cancellation can end the stalled request in time.
        Refresh refresh(server, QStringLiteral("EUR,JPY"), std::chrono::seconds(120));
        const QHash<QString, QString> before = storedRates(refresh.store.dbHelper);
        bool completed = false;
        refresh.utility->updateCurrencyRate([&completed](bool) { completed = true; });
        // Waits until the EUR request is stalled at the server.
        QTRY_COMPARE(server.requests().size(), 1);

        QTest::ignoreMessage(QtWarningMsg, "The request was cancelled.");
        // Destroying the utility ends the refresh: the stalled request is closed, as the next
        // check shows, and the JPY download never starts.
        refresh.utility.reset();
        QTRY_COMPARE(server.stalledClosedByClient(), 1);
        QVERIFY(drainBackgroundQueue());
        QCoreApplication::processEvents();

        // Nothing more was requested, reported or stored.
        QVERIFY(!completed);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(storedRates(refresh.store.dbHelper), before);
    }

    // Rows trace ten-decimal rounding: 0.00001234567891 keeps 0.0000123456 and its next digit 7
    // rounds it up to 0.0000123457; 4e-11 is below half of 1e-10 and becomes 0.
    void roundedRate_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("stored");
        QTest::newRow("tiny") << 0.00001234567891 << 0.0000123457;
        QTest::newRow("ten decimals kept") << 1.2345678901 << 1.2345678901;
        QTest::newRow("eleventh decimal rounds up") << 1.23456789016 << 1.2345678902;
        // The digits 012 past the tenth decimal are dropped.
        QTest::newRow("large") << 22300.123456789012 << 22300.1234567890;
        QTest::newRow("below the resolution") << 0.00000000004 << 0.0;
    }

    void roundedRate()
    {
        QFETCH(double, rate);
        QFETCH(double, stored);
        // roundedRate is static, so it is checked without a store or a server.
        QCOMPARE(exact(QXUtility::roundedRate(rate)), exact(stored));
    }
};

QTEST_GUILESS_MAIN(RateRefreshTest)
#include "tst_raterefresh.moc"
