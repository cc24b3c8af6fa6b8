// The chart document and the arithmetic on series: no network here (the downloads are in tst_raterefresh
// and tst_ratehistory).
#include "QXCurrencyRateHelper.h"

#include <QTest>

namespace
{

using Series = QList<QXCurrencyRate>;

// Builds a currency holding only the code; every other field keeps its default.
QXCurrency currency(const QString &code)
{
    QXCurrency record;
    record.shortName = code;
    return record;
}

/// A service document with one result: `timestamps` and `closes` are JSON array texts.
QByteArray document(const QByteArray &timestamps, const QByteArray &closes)
{
    // Example: document("[5]", "[1]") gives one result whose timestamp array is [5] and whose
    // close array is [1], with a null error inside "chart".
    return R"({"chart":{"result":[{"meta":{"currency":"EUR","symbol":"EUR=X"},"timestamp":)" + timestamps
        + R"(,"indicators":{"quote":[{"close":)" + closes + R"(}]}}],"error":null}})";
}

} // namespace

// Table-driven checks of QXCurrencyRateHelper and RateServiceSettings: parsing the chart document,
// converting a series, classifying codes, choosing range and interval, and building request
// addresses.
class RateDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the input text, whether parsing succeeds, and the expected series with its
    // lowest and highest rate; failing rows expect an empty series and 0 for both bounds.
    void parseJsonForChart_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<Series>("series");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");

        const Series none;
        QTest::newRow("service document")
            << document("[1718060400,1718146800,1718233200]", "[0.9312,0.9275,0.9287]") << true
            << Series {{1718060400, 0.9312}, {1718146800, 0.9275}, {1718233200, 0.9287}} << 0.9275 << 0.9312;
        // Pairs with time 0 or rate 0 and null closes are dropped rather than rejected: of five
        // pairs only (1718233200, 1.25) and (1718319600, 0.9) remain, and the bounds come from
        // those alone, so the 1.5 at time 0 does not raise the high.
        QTest::newRow("null closes, zero times and zero rates skipped")
            << document("[0,1718060400,1718146800,1718233200,1718319600]", "[1.5,0,null,1.25,0.9]") << true
            << Series {{1718233200, 1.25}, {1718319600, 0.9}} << 0.9 << 1.25;
        // A trailing null is skipped too; the single point left makes low and high equal.
        QTest::newRow("last close null") << document("[1718060400,1718146800]", "[156.27,null]") << true
                                         << Series {{1718060400, 156.27}} << 156.27 << 156.27;
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so getting it back exactly
        // requires reading timestamps as 64-bit integers.
        QTest::newRow("timestamp beyond double precision kept exactly")
            << document("[9007199254740993]", "[2]") << true << Series {{9007199254740993LL, 2.0}} << 2.0 << 2.0;
        // The error key may come first, be null, or be absent entirely; each of these parses.
        QTest::newRow("document error null") << QByteArray(
            R"({"error":null,"chart":{"result":[{"timestamp":[5],"indicators":{"quote":[{"close":[1]}]}}]}})")
                                             << true << Series {{5, 1.0}} << 1.0 << 1.0;
        QTest::newRow("no error key at all")
            << QByteArray(R"({"chart":{"result":[{"timestamp":[5],"indicators":{"quote":[{"close":[1]}]}}]}})") << true
            << Series {{5, 1.0}} << 1.0 << 1.0;

        // Adds a row that must fail, with an empty series and zero bounds.
        const auto invalid = [&](const char *name, const QByteArray &json) {
            QTest::newRow(name) << json << false << none << 0.0 << 0.0;
        };
        // Any non-null error, whether text or an object, at the top level or beside a result,
        // rejects the document even when the result itself is well formed.
        invalid("document error text",
            R"({"error":"busy","chart":{"result":[{"timestamp":[5],"indicators":{"quote":[{"close":[1]}]}}]}})");
        invalid("document error object",
            R"({"error":{},"chart":{"result":[{"timestamp":[5],"indicators":{"quote":[{"close":[1]}]}}]}})");
        invalid("unknown symbol",
            R"({"chart":{"result":null,"error":{"code":"Not Found","description":"No data found"}}})");
        invalid("service error beside a result",
            R"({"chart":{"result":[{"timestamp":[5],"indicators":{"quote":[{"close":[1]}]}}],"error":{"code":"x"}}})");
        invalid("service error text beside a result",
            R"({"chart":{"result":[{"timestamp":[5],"indicators":{"quote":[{"close":[1]}]}}],"error":"x"}})");
        // The result must be a non-empty array, and "chart" must be an object.
        invalid("empty result", R"({"chart":{"result":[],"error":null}})");
        invalid("result an object", R"({"chart":{"result":{"timestamp":[5]},"error":null}})");
        invalid("no chart", R"({"result":[]})");
        invalid("chart an array", R"({"chart":[]})");
        invalid("no timestamp", R"({"chart":{"result":[{"indicators":{"quote":[{"close":[1]}]}}]}})");
        // Timestamps must be integral JSON numbers that fit 64 bits; text, a fraction, 1e19 (above
        // 2^63 − 1, about 9.22e18), null and a non-array all fail.
        invalid("timestamp as text", document(R"(["1718060400"])", "[1]"));
        invalid("timestamp with a fraction", document("[1718060400.5]", "[1]"));
        invalid("timestamp beyond 64 bits", document("[1e19]", "[1]"));
        invalid("timestamp null", document("[null]", "[1]"));
        invalid("timestamp an object", document("{}", "[1]"));
        // The path indicators, then a non-empty quote array, then close must all be present.
        invalid("no indicators", R"({"chart":{"result":[{"timestamp":[5]}]}})");
        invalid("no quote", R"({"chart":{"result":[{"timestamp":[5],"indicators":{}}]}})");
        invalid("empty quote", R"({"chart":{"result":[{"timestamp":[5],"indicators":{"quote":[]}}]}})");
        invalid("quote without close", R"({"chart":{"result":[{"timestamp":[5],"indicators":{"quote":[{}]}}]}})");
        // Closes must be numbers that fit a double; 1e400 overflows.
        invalid("close as text", document("[5]", R"(["0.93"])"));
        invalid("close a boolean", document("[5]", "[true]"));
        invalid("close overflowing a double", document("[5]", "[1e400]"));
        // An empty series, arrays of unequal length, and a series with no usable close fail; this
        // differs from the rows above, where some points survive.
        invalid("empty series", document("[]", "[]"));
        invalid("lengths differ", document("[1,2,3]", "[1,2]"));
        invalid("only null closes", document("[1,2]", "[null,null]"));
        // Every result is checked: a malformed second result fails the document although the first
        // is valid.
        invalid("a later result malformed",
            R"({"chart":{"result":[{"timestamp":[5],"indicators":{"quote":[{"close":[1]}]}},{"timestamp":[5]}]}})");
        // Text that is not a JSON object fails: markup, nothing, a cut-off document, or a bare
        // array.
        invalid("html page", "<!DOCTYPE html><html><body><h1>Will be right back</h1></body></html>");
        invalid("empty text", "");
        invalid("cut short", document("[5]", "[1]").chopped(3));
        invalid("top-level array", "[]");
        // Input that is not valid UTF-8 fails, whether the bad bytes sit inside a string or make
        // up the whole text.
        invalid("invalid UTF-8 in a string",
            R"({"chart":{"result":[{"meta":{"symbol":")" + QByteArray("\xff\xfe")
                + R"("},"timestamp":[5],"indicators":{"quote":[{"close":[1]}]}}]}})");
        invalid("Latin-1 bytes", QByteArray("\xe9t\xe9"));
        // 100000 nested arrays must fail cleanly instead of being read to any depth.
        invalid("nested deeper than the reader allows",
            QByteArray(R"({"meta":)") + QByteArray(100000, '[') + QByteArray(100000, ']') + '}');
    }

    void parseJsonForChart()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, parsed);
        QFETCH(Series, series);
        QFETCH(double, low);
        QFETCH(double, high);

        // A fresh helper per row, so the series and bounds reflect this document only.
        const auto helper = QXCurrencyRateHelper::create();
        QCOMPARE(helper->parseJsonForChart(json), parsed);
        QCOMPARE(helper->rateDataList(), series);
        QCOMPARE(helper->dLowRate(), low);
        QCOMPARE(helper->dHighRate(), high);
    }

    // 200000 points check that nothing is cut from a long series.
    void longSeriesParsesInFull()
    {
        constexpr int kPoints = 200000;
        QByteArray timestamps = "[";
        QByteArray closes = "[";
        for (int i = 1; i <= kPoints; ++i) {
            timestamps += QByteArray::number(1700000000 + i) + (i < kPoints ? "," : "]");
            // Closes run 1.001, 1.002 … 1.999 and drop back to 1.0 at every multiple of 1000, so
            // the low is exactly 1.0 and the high 1.999.
            closes += QByteArray::number(1.0 + i % 1000 / 1000.0) + (i < kPoints ? "," : "]");
        }
        const auto helper = QXCurrencyRateHelper::create();
        QVERIFY(helper->parseJsonForChart(document(timestamps, closes)));
        QCOMPARE(helper->rateDataList().size(), kPoints);
        // The last timestamp is 1700000000 + 200000 = 1700200000.
        QCOMPARE(helper->rateDataList().last().timestamp, 1700000000 + kPoints);
        QCOMPARE(helper->dLowRate(), 1.0);
        QCOMPARE(helper->dHighRate(), 1.999);
    }

    // The parsed series is 0.125, 0.16, -2, 4; a cryptocurrency target expects positive rates r
    // replaced by 1/r, and a fiat target expects them unchanged.
    void convertRateList_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Series>("converted");

        // 0.125 becomes 8 and 4 becomes 0.25, while the expected rows keep -2 as it is.
        QTest::newRow("cryptocurrency: units per dollar")
            << "DOGE" << Series {{1, 1.0 / 0.125}, {2, 1.0 / 0.16}, {3, -2.0}, {4, 1.0 / 4.0}};
        // The lower-case "doge" is converted too, so the code is compared regardless of case.
        QTest::newRow("code tested upper-cased") << "doge" << Series {{1, 8.0}, {2, 1.0 / 0.16}, {3, -2.0}, {4, 0.25}};
        QTest::newRow("fiat untouched") << "EUR" << Series {{1, 0.125}, {2, 0.16}, {3, -2.0}, {4, 4.0}};
    }

    void convertRateList()
    {
        QFETCH(QString, target);
        QFETCH(Series, converted);

        const auto helper = QXCurrencyRateHelper::create();
        QVERIFY(helper->parseJsonForChart(document("[1,2,3,4]", "[0.125,0.16,-2,4]")));
        const double low = helper->dLowRate();
        const double high = helper->dHighRate();
        helper->convertRateList(currency(target));
        QCOMPARE(helper->rateDataList(), converted);
        // Low and high keep the values of the unconverted series (-2 and 4) after conversion.
        QCOMPARE(helper->dLowRate(), low);
        QCOMPARE(helper->dHighRate(), high);
    }

    void fetchCurrencyLastRate()
    {
        const auto helper = QXCurrencyRateHelper::create();
        QXCurrency target = currency(QStringLiteral("JPY"));
        target.symbol = QStringLiteral("¥");
        target.rate = 102.623;
        // Before any parse there is no series, so no last rate is returned.
        QVERIFY(!helper->fetchCurrencyLastRate(target));

        // The trailing null is skipped, so the last rate is 156.27, not 157.02.
        QVERIFY(helper->parseJsonForChart(document("[1,2,3]", "[157.02,156.27,null]")));
        const std::optional<QXCurrency> last = helper->fetchCurrencyLastRate(target);
        QVERIFY(last);
        // The result must equal a record holding just the code and the new rate.
        QXCurrency expected;
        expected.shortName = QStringLiteral("JPY");
        expected.rate = 156.27;
        QCOMPARE(*last, expected);
    }

    void isCryptocurrency_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("cryptocurrency");
        // Listed codes count as cryptocurrencies in any letter case; the fiat codes, BTS2, an
        // empty code and the pair text BTC-USD do not.
        for (const char *code : {"BTC", "ETH", "USDT", "DOGE", "MIOTA", "NLC2", "SC", "XCP", "XUC", "btc", "Doge"})
            QTest::newRow(code) << QString::fromLatin1(code) << true;
        for (const char *code : {"USD", "EUR", "JPY", "XAU", "BTS2", "", "BTC-USD"})
            QTest::newRow(*code ? code : "empty") << QString::fromLatin1(code) << false;
    }

    void isCryptocurrency()
    {
        QFETCH(QString, code);
        QFETCH(bool, cryptocurrency);
        QCOMPARE(QXCurrencyRateHelper::isCryptocurrency(code), cryptocurrency);
    }

    // Types 1 to 7 map to fixed range and interval pairs; 0, 8 and -1 fall back to 6mo with 1d,
    // the same pair as type 4.
    void fetchRangeAndInterval_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("interval");
        QTest::newRow("1") << 1 << "1d"
                           << "1h";
        QTest::newRow("2") << 2 << "5d"
                           << "1h";
        QTest::newRow("3") << 3 << "3mo"
                           << "1d";
        QTest::newRow("4") << 4 << "6mo"
                           << "1d";
        QTest::newRow("5") << 5 << "1y"
                           << "1d";
        QTest::newRow("6") << 6 << "2y"
                           << "1d";
        QTest::newRow("7") << 7 << "5y"
                           << "1d";
        QTest::newRow("0") << 0 << "6mo"
                           << "1d";
        QTest::newRow("8") << 8 << "6mo"
                           << "1d";
        QTest::newRow("-1") << -1 << "6mo"
                            << "1d";
    }

    void fetchRangeAndInterval()
    {
        QFETCH(int, type);
        QString range;
        QString interval;
        QXCurrencyRateHelper::fetchRangeAndInterval(type, range, interval);
        QTEST(range, "range");
        QTEST(interval, "interval");
    }

    // The kind is 0 when neither side is a cryptocurrency, 1 when both are, 2 from a
    // cryptocurrency to fiat, and 3 from fiat to a cryptocurrency.
    void fetchCryptocurrencyType_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("kind");
        QTest::newRow("fiat to fiat") << "EUR"
                                      << "JPY" << 0;
        QTest::newRow("coin to coin") << "BTC"
                                      << "DOGE" << 1;
        QTest::newRow("coin to fiat") << "BTC"
                                      << "USD" << 2;
        QTest::newRow("fiat to coin") << "EUR"
                                      << "BTC" << 3;
    }

    void fetchCryptocurrencyType()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, kind);
        QCOMPARE(int(QXCurrencyRateHelper::fetchCryptocurrencyType(currency(from), currency(to))), kind);
    }

    void requestAddress_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("address");

        // A fiat pair joins both codes with the suffix "=x" after the fiat base address; type 3
        // gives range 3mo and interval 1d.
        QTest::newRow("fiat pair")
            << "USD"
            << "EUR" << 3
            << "https://fiat.example/v7/finance/chart/USDEUR=x?indicators=close&includeTimestamps=true&range=3mo"
               "&interval=1d";
        // With a cryptocurrency target the source code is dropped and the coin address is used;
        // corsDomain is escaped as a query value, so &, = and # become %26, %3D and %23.
        QTest::newRow("cryptocurrency, whatever the source")
            << "EUR"
            << "DOGE" << 1
            << "https://coins.example/v8/finance/chart/DOGE-USD?formatted=true&lang=en-US&region=US"
               "&corsDomain=web.example%26x%3Dy%23z&range=1d&interval=1h";
        // The joined codes are escaped as one path segment: space, slash, ?, &, = and % are all
        // encoded, and "%1" stays literal instead of acting as a QString argument marker.
        QTest::newRow("codes percent-encoded")
            << "A B"
            << "C/D?&=%1" << 4
            << "https://fiat.example/v7/finance/chart/A%20BC%2FD%3F%26%3D%251=x?indicators=close&includeTimestamps=true"
               "&range=6mo&interval=1d";
    }

    void requestAddress()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, type);

        // Custom base addresses make the expected text independent of the defaults.
        RateServiceSettings settings;
        settings.exchangeHistoryRateUrl = QStringLiteral("https://fiat.example/v7/finance/chart/");
        settings.exchangeHistoryRateUrl_Cryptocurrency = QStringLiteral("https://coins.example/v8/finance/chart/");
        settings.corsDomain = QStringLiteral("web.example&x=y#z");
        const auto helper = QXCurrencyRateHelper::create(settings);
        QTEST(helper->requestAddress(currency(from), currency(to), type), "address");
    }

    void serviceRoot_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("fiat");

        // A valid root gets /v7/finance/chart/ appended with exactly one slash between, whether
        // the root ends in a slash or carries a path.
        QTest::newRow("host and port") << "http://127.0.0.1:8080" << true << "http://127.0.0.1:8080/v7/finance/chart/";
        QTest::newRow("trailing slash") << "https://rates.example/" << true
                                        << "https://rates.example/v7/finance/chart/";
        QTest::newRow("path prefix") << "https://rates.example/proxy" << true
                                     << "https://rates.example/proxy/v7/finance/chart/";
        // Rejected: no scheme, a file: scheme, a query, and empty text.
        QTest::newRow("no scheme") << "rates.example" << false << "";
        QTest::newRow("other scheme") << "file:///tmp" << false << "";
        QTest::newRow("with query") << "https://rates.example/?a=b" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }

    void serviceRoot()
    {
        QFETCH(QString, root);
        QFETCH(bool, valid);
        QFETCH(QString, fiat);
        QCOMPARE(RateServiceSettings::isValidServiceRoot(root), valid);
        if (!valid)
            return;
        const RateServiceSettings settings = RateServiceSettings::forServiceRoot(root);
        QCOMPARE(settings.exchangeHistoryRateUrl, fiat);
        // The cryptocurrency address is the fiat one with /v8/ in place of /v7/, and corsDomain
        // keeps its default whatever the root.
        QCOMPARE(settings.exchangeHistoryRateUrl_Cryptocurrency,
            QString(fiat).replace(QStringLiteral("/v7/"), QStringLiteral("/v8/")));
        QCOMPARE(settings.corsDomain, RateServiceSettings::defaults().corsDomain);
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(RateDocumentTest)
#include "tst_ratedocument.moc"
