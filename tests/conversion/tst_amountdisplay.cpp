// The row text of a converted amount: symbol, spacer, local number or scientific form with a raised exponent.
#include "QXExpression.h"
#include "QXMainHelper.h"
#include "QXUtility.h"

#include "../store/StoreFixture.h"

#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTest>

#include <limits>

// Checks the text QXUtility::showConvertValue puts on an amount label across locales, digit
// settings and values, plus the static helpers isArab and getDecimalValue. Tests that change the
// expression locale rely on cleanup to restore en_US.
class AmountDisplayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths locations to test-only directories, so the stores opened
        // here never touch a user's files.
        QStandardPaths::setTestModeEnabled(true);
        // Silences the store's info messages, which every fixture would otherwise print.
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.store.info=false"));
    }
    // Runs after each test function, so a locale set by one row or test does not leak into the
    // next.
    void cleanup() { QXExpression::setLocale(QStringLiteral("en_US")); }

    void showConvertValue_data();
    void showConvertValue();
    void isArab_data();
    void isArab();
    void getDecimalValue_data();
    void getDecimalValue();
    void convertRateReadsTheCalculatorsSeparator();
};

// Each row gives the locale, code, symbol, converted value and decimal digits, then the full label
// text and the expected superscript exponent, which is empty when there is none. With 2 digits
// 0.01 stays plain while 0.004 becomes 4.0×10-3. With 0 digits positive values stay plain and only
// negatives switch.
void AmountDisplayTest::showConvertValue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("superscript");

    const QString euro = QStringLiteral("€");
    QTest::newRow("en") << "en_US"
                        << "EUR" << euro << 89.89 << 2 << QStringLiteral("€ 89.89") << "";
    QTest::newRow("de") << "de_DE"
                        << "EUR" << euro << 1234.5 << 2 << QStringLiteral("€ 1.234,5") << "";
    QTest::newRow("de_CH") << "de_CH"
                           << "EUR" << euro << 1234567.891 << 2 << QStringLiteral("€ 1’234’567.89") << "";
    QTest::newRow("ar_EG") << "ar_EG"
                           << "EUR" << euro << 1234.5 << 2 << QStringLiteral("€ ١٬٢٣٤٫٥") << "";
    // 0.125 is exactly representable in binary, so this row tells half-up from half-even rounding;
    // half-even would give 0.12.
    QTest::newRow("rounded half-up") << "en_US"
                                     << "EUR" << euro << 0.125 << 2 << QStringLiteral("€ 0.13") << "";
    // The count leaves out grouping: 123456789.123 has 13 characters, so the 10 requested decimal
    // digits shrink to 3.
    QTest::newRow("cut to 13 characters")
        << "en_US"
        << "EUR" << euro << 123456789.123456 << 10 << QStringLiteral("€ 123,456,789.123") << "";
    QTest::newRow("zero is not scientific") << "en_US"
                                            << "EUR" << euro << 0.0 << 2 << QStringLiteral("€ 0") << "";
    QTest::newRow("threshold itself is not scientific") << "en_US"
                                                        << "EUR" << euro << 0.01 << 2 << QStringLiteral("€ 0.01") << "";
    QTest::newRow("below threshold") << "en_US"
                                     << "EUR" << euro << 0.004 << 2 << QStringLiteral("€ 4.0×10-3") << "-3";
    QTest::newRow("below threshold de") << "de_DE"
                                        << "EUR" << euro << 0.000123 << 3 << QStringLiteral("€ 1,23×10-4") << "-4";
    QTest::newRow("below threshold ar_EG") << "ar_EG"
                                           << "EUR" << euro << 0.004 << 2 << QStringLiteral("€ 4٫0×10-3") << "-3";
    // Negative values switch to scientific form even above the threshold. Here -1234.5 with 2
    // digits becomes -1.23×10 followed by the exponent 3, which the label splits off as
    // superscript.
    QTest::newRow("negative is scientific") << "en_US"
                                            << "EUR" << euro << -1234.5 << 2 << QStringLiteral("€ -1.23×103") << "3";
    QTest::newRow("negative without exponent") << "en_US"
                                               << "EUR" << euro << -3.0 << 2 << QStringLiteral("€ -3.0") << "";
    QTest::newRow("no decimals: only negatives switch") << "en_US"
                                                        << "EUR" << euro << 0.004 << 0 << QStringLiteral("€ 0") << "";
    QTest::newRow("no decimals, negative") << "en_US"
                                           << "EUR" << euro << -0.4 << 0 << QStringLiteral("€ -4×10-1") << "-1";
    // With an empty symbol the spacer goes too, leaving just the number.
    QTest::newRow("empty symbol") << "en_US"
                                  << "XAU"
                                  << "" << 1.5 << 2 << QStringLiteral("1.5") << "";
    // For the Arabic-script SAR symbol the spacer is dropped in de_CH and it_CH but kept in en_US.
    // The lower-case code in the it_CH row shows that the code match ignores case.
    QTest::newRow("Arabic-script currency, apostrophe locale")
        << "de_CH"
        << "SAR" << QStringLiteral("﷼") << 12.5 << 2 << QStringLiteral("﷼12.5") << "";
    QTest::newRow("Arabic-script currency, other locale")
        << "en_US"
        << "SAR" << QStringLiteral("﷼") << 12.5 << 2 << QStringLiteral("﷼ 12.5") << "";
    QTest::newRow("lower-case Arabic-script code")
        << "it_CH"
        << "sar" << QStringLiteral("﷼") << 1234.5 << 2 << QStringLiteral("﷼1’234.5") << "";
    // An infinite value, such as a zero source rate produces, is shown as ∞ rather than in
    // scientific form.
    QTest::newRow("rate 0 gives infinity")
        << "en_US"
        << "EUR" << euro << std::numeric_limits<double>::infinity() << 2 << QStringLiteral("€ ∞") << "";
}

// Builds a fresh store in a temporary directory for every row, so the digit setting saved by one
// row cannot reach another.
void AmountDisplayTest::showConvertValue()
{
    QFETCH(QString, locale);
    QFETCH(QString, code);
    QFETCH(QString, symbol);
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QFETCH(QString, superscript);

    QXExpression::setLocale(locale);
    QTemporaryDir dir;
    StoreFixture store(dir.path());
    store.profile.setDecimalDigitsd(digits);
    QXUtility utility(store.dbHelper, store.profile);

    QXCurrency currency;
    currency.shortName = code;
    currency.symbol = symbol;
    currency.convertValue = value;
    QXAmountLabel label;
    label.superscriptStart = 0; // stale state from an earlier row must not survive
    utility.showConvertValue(currency, label);
    QCOMPARE(label.text, text);
    // When there is an exponent, the superscript is the tail after a base that ends in ×10.
    // Otherwise it is empty and hasSuperscript is false.
    QCOMPARE(label.superscript().toString(), superscript);
    QCOMPARE(label.hasSuperscript(), !superscript.isEmpty());
    if (label.hasSuperscript())
        QVERIFY(label.base().endsWith(QStringLiteral("×10")));
}

// isArab matches codes case-insensitively against its own list. EGP is outside that list, and the
// empty code never matches.
void AmountDisplayTest::isArab_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("expected");
    QTest::newRow("AED") << "AED" << true;
    QTest::newRow("yer lower case") << "yer" << true;
    QTest::newRow("MVR") << "MVR" << true;
    QTest::newRow("USD") << "USD" << false;
    QTest::newRow("EGP is not in the list") << "EGP" << false;
    QTest::newRow("empty") << "" << false;
}

void AmountDisplayTest::isArab()
{
    QFETCH(QString, code);
    QFETCH(bool, expected);
    QCOMPARE(QXUtility::isArab(code), expected);
}

// For 1 to 10 digits the value is 10 to the power of minus digits. Zero, negative counts and
// counts above 10 all give 0.0.
void AmountDisplayTest::getDecimalValue_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("expected");
    QTest::newRow("0") << 0 << 0.0;
    QTest::newRow("1") << 1 << 0.1;
    QTest::newRow("2") << 2 << 0.01;
    QTest::newRow("10") << 10 << 1e-10;
    QTest::newRow("11") << 11 << 0.0;
    QTest::newRow("-1") << -1 << 0.0;
}

void AmountDisplayTest::getDecimalValue()
{
    QFETCH(int, digits);
    QFETCH(double, expected);
    QCOMPARE(QXUtility::getDecimalValue(digits), expected);
}

void AmountDisplayTest::convertRateReadsTheCalculatorsSeparator()
{
    // The typed amount comes from the calculator in its locale; the list reads it with the same separator.
    QXExpression::setLocale(QStringLiteral("de_DE"));
    QTemporaryDir dir;
    StoreFixture store(dir.path());
    store.open();
    QXUtility utility(store.dbHelper, store.profile);
    QXMainHelper main(utility, store.dbHelper, store.profile);
    main.getOftenUsedCurrency();
    // No separator provider is set here, so the helper's default has to read the comma from the
    // de_DE expression locale for 12,5 to mean 12.5.
    main.setInputText(QStringLiteral("12,5"));
    main.convertRate();
    // The stored amount is kept in engine form with a point, not in the local form 12,5.
    QCOMPARE(store.profile.defaultMoney(), QStringLiteral("12.5"));
    QCOMPARE(main.arrCurrency().first().convertValue, 12.5);
}

QTEST_GUILESS_MAIN(AmountDisplayTest)
#include "tst_amountdisplay.moc"
