// `tivora refresh` and `tivora history` against TestHttpServer on 127.0.0.1.
#include "TestHttpServer.h"
#include "TivoraCli.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{

using Reply = TestHttpServer::Reply;

// Outcome of one command-line run: its exit status and everything written to the output and error
// streams.
struct Run {
    int status = 0;
    QString out;
    QString err;
};

// Each call builds a new TivoraCli, so runs share only what is stored under dataDirectory.
Run tivora(const QString &dataDirectory, const QStringList &arguments)
{
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = TivoraCli(out, err).run(QStringList {QStringLiteral("--data-dir"), dataDirectory} + arguments);
    return run;
}

// Request target the test server matches for a fiat pair. The defaults 3mo and 1d are what refresh
// asks for; history asks for other ranges.
QString fiat(const QString &symbol, const QString &range = QStringLiteral("3mo"), const QString &interval = "1d")
{
    return TestHttpServer::fiatTarget(symbol, range, interval);
}

} // namespace

class CliRatesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.store.info=false\ntivora.conversion.info=false"));
        // Both variables are cleared so that only --service-url, and the values the tests set
        // themselves, choose the server and the time-out.
        clearProxyVariables();
        qunsetenv("TIVORA_SERVICE_URL");
        qunsetenv("TIVORA_HTTP_TIMEOUT");
    }

    void refresh()
    {
        TestHttpServer server;
        // Only USD→EUR and USD→JPY have replies, and every symbol is quoted against the dollar, so
        // any other listed code finds no answer.
        server.setReply(fiat("USDEUR=x"), Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        server.setReply(fiat("USDJPY=x"), Reply::fixture(QStringLiteral("usdjpy_3mo.json")));
        QTemporaryDir dir;
        // The seeded list (whatever the default language gives) with USD, EUR, JPY and GBP in it; the server
        // does not know GBP.
        for (const char *code : {"USD", "EUR", "JPY", "GBP"})
            QCOMPARE(tivora(dir.path(), {"add", QString::fromLatin1(code)}).status, 0);
        // listed holds the seeded rows plus the four added codes. It is kept for later: counting
        // lines and removing the extra codes.
        const QStringList listed = tivora(dir.path(), {"list"}).out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(listed.size() >= 2);

        const Run run = tivora(dir.path(), {"--service-url", server.root(), "refresh"});
        // A currency failed, so the status says so; the others are stored all the same.
        QCOMPARE(run.status, 1);
        QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // refresh prints one "code<TAB>result" line for each listed currency, then one update-time
        // line.
        QCOMPARE(lines.size(), listed.size() + 1);
        // The last line is the update time in yyyy-MM-dd hh:mm form.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                     .match(lines.takeLast())
                     .hasMatch(),
            qPrintable(run.out));
        for (const QString &line : std::as_const(lines)) {
            const QString code = line.section(u'\t', 0, 0);
            // USD stays 1 and EUR and JPY take their fixture rates. Every other code, GBP among
            // them, prints "failed".
            const QString expected = code == u"USD" ? QStringLiteral("1")
                : code == u"EUR"                    ? QStringLiteral("0.9268")
                : code == u"JPY"                    ? QStringLiteral("156.27")
                                                    : QStringLiteral("failed");
            QCOMPARE(line, code + u'\t' + expected);
        }
        QStringList after;
        for (const QString &line : tivora(dir.path(), {"list"}).out.split(u'\n', Qt::SkipEmptyParts))
            after << line.section(u'\t', 0, 1);
        QVERIFY(after.contains(QStringLiteral("EUR\t0.9268")));
        QVERIFY(after.contains(QStringLiteral("JPY\t156.27")));

        // Everything answered: status 0.
        for (const QString &line : listed) {
            const QString code = line.section(u'\t', 0, 0);
            if (code != u"EUR" && code != u"JPY" && code != u"USD")
                QCOMPARE(tivora(dir.path(), {"remove", code}).status, 0);
        }
        // The option is accepted after the command as well as before it.
        const Run clean = tivora(dir.path(), {"refresh", "--service-url", server.root()});
        QCOMPARE(clean.status, 0);
        const QStringList cleanLines = clean.out.split(u'\n', Qt::SkipEmptyParts);
        // Three currency lines plus the time line.
        QCOMPARE(cleanLines.size(), 4);
        for (const char *line : {"USD\t1", "EUR\t0.9268", "JPY\t156.27"})
            QVERIFY2(cleanLines.contains(QString::fromLatin1(line)), qPrintable(clean.out));
    }

    void history_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("out");

        // Four timestamp<TAB>rate points, then a last line with the lowest and highest rate: the
        // minimum of 168.71, 168.95, 169.12 and 168.4 is 168.4, and the maximum is 169.12.
        const QString series = QStringLiteral(
            "1717974000\t168.71\n1718060400\t168.95\n1718233200\t169.12\n1718319600\t168.4\n168.4\t169.12\n");
        // Every row is served the same fixture, so the output is the same; the rows differ only in
        // the request the command must make. Without --period that request is for 6mo.
        QTest::newRow("six months by default") << QStringList {"EUR", "JPY"} << fiat("EURJPY=x", "6mo") << series;
        // Currency codes are matched in any case, and options may sit between the two codes.
        QTest::newRow("period chosen, codes in any case")
            << QStringList {"eur", "--period", "1y", "Jpy"} << fiat("EURJPY=x", "1y") << series;
        // The 1d period asks for hourly points instead of daily ones.
        QTest::newRow("period with =") << QStringList {"--period=1d", "EUR", "JPY"} << fiat("EURJPY=x", "1d", "1h")
                                       << series;
    }

    void history()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, request);
        QFETCH(QString, out);

        TestHttpServer server;
        server.setReply(request, Reply::fixture(QStringLiteral("eurjpy_6mo.json")));
        QTemporaryDir dir;
        const Run run = tivora(dir.path(), QStringList {"--service-url", server.root(), "history"} + arguments);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        // Exactly one request is made, and it is the expected target.
        QCOMPARE(server.requests(), QStringList {request});
        QCOMPARE(run.out, out);
    }

    void historyThroughTheDollar()
    {
        TestHttpServer server;
        // There is no direct BTC/EUR series. The command fetches the dollar-to-euro series and the
        // coin's dollar series, then combines them.
        server.setReply(fiat("USDEUR=x", "6mo"), Reply::fixture(QStringLiteral("usdeur_6mo.json")));
        server.setReply(TestHttpServer::cryptocurrencyTarget("BTC", "6mo", "1d"),
            Reply::fixture(QStringLiteral("btcusd_6mo.json")));
        QTemporaryDir dir;
        const Run run = tivora(dir.path(), {"--service-url", server.root(), "history", "BTC", "EUR"});
        QCOMPARE(run.status, 0);
        // Shortest round-trip formatting, so the expected text is built from the same double
        // arithmetic the command does.
        const auto number = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
        // Each value is the euro rate divided by the dollar's price in coins. For example, 0.92 /
        // (1/64000) = 58880. The last line is the lowest and highest of 58880, 60125 and 59375,
        // which are the first and second values.
        QCOMPARE(run.out,
            QStringLiteral("1717974000\t%1\n1718060400\t%2\n1718319600\t%3\n%1\t%2\n")
                .arg(number(0.92 / (1 / 64000.0)), number(0.925 / (1 / 65000.0)), number(0.95 / (1 / 62500.0))));
    }

    void historyFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("requests");

        // The server has no reply for this symbol and answers 404. That gives status 1 after one
        // request.
        QTest::newRow("unknown symbol") << QStringList {"history", "EUR", "JPY"} << 1
                                        << "tivora: no rate history for EUR JPY\n"
                                        << 1;
        // Argument and code errors give status 2 and are caught before any request is made.
        QTest::newRow("unknown period") << QStringList {"history", "EUR", "JPY", "--period", "3y"} << 2
                                        << "tivora: unknown period \"3y\"\n"
                                        << 0;
        QTest::newRow("period without value")
            << QStringList {"history", "EUR", "JPY", "--period"} << 2 << "tivora: --period needs a value\n"
            << 0;
        QTest::newRow("unknown currency")
            << QStringList {"history", "EUR", "QQQ"} << 2 << "tivora: unknown currency \"QQQ\"\n"
            << 0;
        QTest::newRow("one code") << QStringList {"history", "EUR"} << 2
                                  << "tivora: wrong number of arguments for history\n"
                                  << 0;
        QTest::newRow("refresh takes no argument")
            << QStringList {"refresh", "EUR"} << 2 << "tivora: wrong number of arguments for refresh\n"
            << 0;
    }

    void historyFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, err);
        QFETCH(int, requests);

        TestHttpServer server;
        QTemporaryDir dir;
        // Only runs that reach the server log the 404 warning. Declaring it expected keeps it from
        // being reported as unexpected output.
        if (requests > 0)
            QTest::ignoreMessage(QtWarningMsg, "The server answered with HTTP status 404.");
        const Run run = tivora(dir.path(), QStringList {"--service-url", server.root()} + arguments);
        QCOMPARE(run.status, status);
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, QString());
        QCOMPARE(server.requests().size(), requests);
    }

    void serviceSettings_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("timeout");
        QTest::addColumn<QString>("err");

        // Only http and https addresses are accepted for the service.
        QTest::newRow("not a web address")
            << QStringList {"--service-url", "ftp://rates.example", "list"} << QByteArray()
            << "tivora: not an http or https address: \"ftp://rates.example\"\n";
        QTest::newRow("address missing") << QStringList {"list", "--service-url"} << QByteArray()
                                         << "tivora: --service-url needs an address\n";
        // A time-out of 0 is refused. The message gives the allowed range: above 0 and at most 600
        // seconds.
        QTest::newRow("bad time-out") << QStringList {"list"} << QByteArray("0")
                                      << "tivora: TIVORA_HTTP_TIMEOUT must "
                                         "be a number of seconds above 0, at "
                                         "most 600\n";
    }

    void serviceSettings()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, timeout);
        QFETCH(QString, err);

        QTemporaryDir dir;
        if (!timeout.isEmpty())
            qputenv("TIVORA_HTTP_TIMEOUT", timeout);
        const Run run = tivora(dir.path(), arguments);
        // The variable is removed before the comparisons, because a failing QCOMPARE returns early
        // and would otherwise leave it set for later tests.
        qunsetenv("TIVORA_HTTP_TIMEOUT");
        QCOMPARE(run.status, TivoraCli::kUsageError);
        QCOMPARE(run.err, err);
        // Nothing was opened or written.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void timeOutFromTheEnvironment()
    {
        TestHttpServer server;
        // Stall makes the server hold the request without answering, so only the client's time-out
        // can end the run.
        server.setReply(fiat("EURJPY=x", "6mo"), TestHttpServer::Reply::of(TestHttpServer::Action::Stall));
        QTemporaryDir dir;
        // Here the service address and the time-out both come from the environment instead of
        // options.
        qputenv("TIVORA_SERVICE_URL", server.root().toUtf8());
        qputenv("TIVORA_HTTP_TIMEOUT", "0.3");
        // The expected warning is matched with either case of the first letter.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("[Tt]imed out"));
        const Run run = tivora(dir.path(), {"history", "EUR", "JPY"});
        qunsetenv("TIVORA_SERVICE_URL");
        qunsetenv("TIVORA_HTTP_TIMEOUT");
        QCOMPARE(run.status, 1);
        // The timed-out request is made once and not repeated.
        QCOMPARE(server.requests(), QStringList {fiat("EURJPY=x", "6mo")});
    }
};

QTEST_GUILESS_MAIN(CliRatesTest)
#include "tst_cli_rates.moc"
