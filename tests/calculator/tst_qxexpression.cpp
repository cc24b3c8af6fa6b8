// Number formatting between display form and engine form, in a "." locale (en_US), a "," locale (de_DE), a
// locale grouping with "’" U+2019 (de_CH), one grouping with U+202F (fr_FR) and one with Arabic-Indic digits
// (ar_EG).
#include "QXExpression.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

// The tested QXExpression calls are static and share one process-wide locale, which setLocale
// replaces.
class TestQXExpression : public QObject
{
    Q_OBJECT

private slots:
    // Resets the shared locale after each test function and each data row, so a row's locale
    // cannot affect the separators or digits that later rows expect.
    void cleanup() { QXExpression::setLocale(QStringLiteral("en_US")); }

    void separators_data();
    void separators();
    void toEngineForm_data();
    void toEngineForm();
    void formatToLocalNumber_data();
    void formatToLocalNumber();
    void formatCalculateResult_data();
    void formatCalculateResult();
    void doubleToString_data();
    void doubleToString();
    void numberConvertToString_data();
    void numberConvertToString();
    void doubleToScientificNotation_data();
    void doubleToScientificNotation();
    void rTrimZeroWithDoubleText_data();
    void rTrimZeroWithDoubleText();
    void formatArabicNumber_data();
    void formatArabicNumber();
    void containSpecifiedStringOnly_data();
    void containSpecifiedStringOnly();
    void defaultText_data();
    void defaultText();
    void doubleValue_data();
    void doubleValue();
    void localeChangeIsSeenAtOnce();
    void localeChangeReachesOtherThreads();
    void defaultLocaleIsTheUsers();
};

// fr_FR groups with U+202F, a narrow no-break space, not an ordinary blank. ar_EG uses the Arabic
// decimal separator and thousands separator rather than ASCII marks.
void TestQXExpression::separators_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("grouping");
    QTest::newRow("en_US") << "en_US"
                           << "."
                           << ",";
    QTest::newRow("de_DE") << "de_DE"
                           << ","
                           << ".";
    QTest::newRow("de_CH apostrophe") << "de_CH"
                                      << "." << QStringLiteral("’");
    QTest::newRow("fr_FR narrow blank") << "fr_FR"
                                        << "," << QStringLiteral("\u202F");
    QTest::newRow("ar_EG") << "ar_EG" << QStringLiteral("٫") << QStringLiteral("٬");
}

void TestQXExpression::separators()
{
    QFETCH(QString, locale);
    QFETCH(QString, decimal);
    QFETCH(QString, grouping);
    QXExpression::setLocale(locale);
    QCOMPARE(QXExpression::decimalSeparator(), decimal);
    QCOMPARE(QXExpression::groupingSeparator(), grouping);
}

// formatDecimalSeparatorAndGroupingSeparator drops grouping separators, turns the locale's decimal
// separator into '.', and maps Arabic-Indic digits to ASCII. Operators, blanks, brackets and
// function names stay untouched, as the de expression row shows.
void TestQXExpression::toEngineForm_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en grouped") << "en_US"
                                << "1,234,567.5"
                                << "1234567.5";
    QTest::newRow("de grouping is a point") << "de_DE"
                                            << "1.234,5"
                                            << "1234.5";
    QTest::newRow("de expression") << "de_DE" << QStringLiteral("1.234,5 × (3,5 - 2) ÷ sin(30)")
                                   << QStringLiteral("1234.5 × (3.5 - 2) ÷ sin(30)");
    QTest::newRow("de_CH") << "de_CH" << QStringLiteral("1’234’567.25") << "1234567.25";
    QTest::newRow("fr_FR") << "fr_FR" << QStringLiteral("1\u202F234,5 + 2") << "1234.5 + 2";
    QTest::newRow("ar_EG digits") << "ar_EG" << QStringLiteral("-١٬٢٣٤٫٥ + ٣") << "-1234.5 + 3";
    // In en_US a text already in engine form comes back unchanged.
    QTest::newRow("en already engine") << "en_US"
                                       << "12.5"
                                       << "12.5";
}

void TestQXExpression::toEngineForm()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QXExpression::setLocale(locale);
    QCOMPARE(QXExpression::formatDecimalSeparatorAndGroupingSeparator(text), expected);
}

// With forInput true, a typed trailing zero or trailing point is kept; without it, trailing
// fraction zeros go. With decimalDigits at -1, maxLength limits the digits and the point, but not
// the sign. Otherwise decimalDigits fixes the fraction length and maxLength is passed as 0.
void TestQXExpression::formatToLocalNumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("forInput");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("decimalDigits");
    QTest::addColumn<QString>("expected");

    QTest::newRow("typed trailing zero stays") << "en_US"
                                               << "12.50" << true << 13 << -1 << "12.50";
    QTest::newRow("output drops trailing zero") << "en_US"
                                                << "12.50" << false << 13 << -1 << "12.5";
    QTest::newRow("typed point en") << "en_US"
                                    << "7." << true << 13 << -1 << "7.";
    QTest::newRow("typed point de") << "de_DE"
                                    << "7." << true << 13 << -1 << "7,";
    QTest::newRow("typed point ar") << "ar_EG"
                                    << "7." << true << 13 << -1 << QStringLiteral("٧٫");
    QTest::newRow("typed minus zero point") << "en_US"
                                            << "-0." << true << 13 << -1 << "-0.";
    // With 13 characters allowed, "3.14159265359" has 12 digits plus the point, so pi is rounded
    // to 11 fraction digits.
    QTest::newRow("output cut to 13, half-even") << "en_US"
                                                 << "3.14159265358979" << false << 13 << -1 << "3.14159265359";
    // The minus is not counted, so "-0.12345678901" keeps the same 13 characters, digits and
    // point, as the unsigned value would.
    QTest::newRow("sign does not count") << "en_US"
                                         << "-0.1234567890123456" << false << 13 << -1 << "-0.12345678901";
    QTest::newRow("de grouping") << "de_DE"
                                 << "1234.5" << false << 13 << -1 << "1.234,5";
    QTest::newRow("de_CH grouping") << "de_CH"
                                    << "-1234567.891" << false << 13 << -1 << QStringLiteral("-1’234’567.891");
    QTest::newRow("fr_FR grouping") << "fr_FR"
                                    << "1234.5" << false << 13 << -1 << QStringLiteral("1\u202F234,5");
    QTest::newRow("ar_EG ASCII minus") << "ar_EG"
                                       << "-1234.5" << false << 13 << -1 << QStringLiteral("-١٬٢٣٤٫٥");
    QTest::newRow("exponent kept") << "en_US"
                                   << "1.5e+20" << false << 13 << -1 << "1.5e+20";
    // When the integer part alone has more digits than the limit, the fraction is rounded away and
    // every integer digit is kept: 15 digits, with .75 rounding the last one up to 6.
    QTest::newRow("integer longer than the limit")
        << "en_US"
        << "123456789012345.75" << false << 13 << -1 << "123,456,789,012,346";
    // In input mode all 23 digits are kept, more than a double holds exactly, and the text is only
    // grouped.
    QTest::newRow("long typed number keeps its digits")
        << "en_US"
        << "12345678901234567890.125" << true << 40 << -1 << "12,345,678,901,234,567,890.125";
    // 0.125 lies exactly halfway, and half-even rounds to the even digit, giving 0.12 rather than
    // 0.13.
    QTest::newRow("decimal digits, half-even") << "en_US"
                                               << "0.125" << false << 0 << 2 << "0.12";
    // In input mode the fraction is padded with zeros up to decimalDigits: 2.5 becomes "2.500".
    QTest::newRow("decimal digits pad for input") << "en_US"
                                                  << "2.5" << true << 0 << 3 << "2.500";
    // "-inf" is shown as "-∞". Text that is not a number reads as 0.
    QTest::newRow("minus infinity") << "de_DE"
                                    << "-inf" << false << 13 << -1 << QStringLiteral("-∞");
    QTest::newRow("not a number reads 0") << "en_US"
                                          << "abc" << false << 13 << -1 << "0";
}

// The general entry point must agree with the matching specialised one: the max-length variant
// when decimalDigits is -1, and the decimal-digits variant otherwise.
void TestQXExpression::formatToLocalNumber()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, forInput);
    QFETCH(int, maxLength);
    QFETCH(int, decimalDigits);
    QFETCH(QString, expected);
    QXExpression::setLocale(locale);
    QCOMPARE(QXExpression::formatToLocalNumber(text, forInput, maxLength, decimalDigits), expected);
    if (decimalDigits == -1)
        QCOMPARE(QXExpression::formatToLocalNumberMaxLength(text, forInput, maxLength), expected);
    else
        QCOMPARE(QXExpression::formatToLocalNumberDecimalDigits(text, forInput, decimalDigits), expected);
}

// The exponent form is compact: no '+' sign and no leading zero in the exponent, with the
// mantissa's decimal separator localised ("-1,5e20" in de_DE). Negative zero is shown as "0".
void TestQXExpression::formatCalculateResult_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimalDigits");
    QTest::addColumn<QString>("expected");
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("compact positive exponent") << "en_US" << 1.5e20 << -1 << "1.5e20";
    QTest::newRow("compact negative exponent") << "en_US" << 1e-7 << -1 << "1e-7";
    QTest::newRow("de exponent") << "de_DE" << -1.5e20 << -1 << "-1,5e20";
    QTest::newRow("infinity") << "en_US" << infinity << -1 << QStringLiteral("∞");
    QTest::newRow("minus infinity") << "ar_EG" << -infinity << -1 << QStringLiteral("-∞");
    QTest::newRow("zero") << "en_US" << 0.0 << -1 << "0";
    QTest::newRow("negative zero") << "en_US" << -0.0 << -1 << "0";
    QTest::newRow("pi cut to 13") << "en_US" << 3.14159265358979 << -1 << "3.14159265359";
    // One third fills the 13 characters as "0," plus 11 threes.
    QTest::newRow("a third") << "de_DE" << 1.0 / 3.0 << -1 << "0,33333333333";
    QTest::newRow("grouped de") << "de_DE" << 1234.5 << -1 << "1.234,5";
    QTest::newRow("grouped de_CH") << "de_CH" << -1234567.25 << -1 << QStringLiteral("-1’234’567.25");
    QTest::newRow("ar_EG") << "ar_EG" << 0.5 << -1 << QStringLiteral("٠٫٥");
    QTest::newRow("fixed decimals") << "en_US" << 0.125 << 2 << "0.12";
}

void TestQXExpression::formatCalculateResult()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(int, decimalDigits);
    QFETCH(QString, expected);
    QXExpression::setLocale(locale);
    // Every row uses a length limit of 13 characters.
    QCOMPARE(QXExpression::formatCalculateResult(value, decimalDigits, 13), expected);
}

// maxDigits caps the fraction digits and minDigits pads it with zeros. halfUp chooses half-up
// rounding over half-even. Setting the arabic flag to true gives Western digits while the ar_EG
// separators stay.
void TestQXExpression::doubleToString_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("maxDigits");
    QTest::addColumn<int>("minDigits");
    QTest::addColumn<bool>("halfUp");
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("expected");
    // The leading zero is kept ("-0.5"), and with minDigits 0 no zero is padded after the 5.
    QTest::newRow("never .5") << "en_US" << -0.5 << 2 << 0 << true << false << "-0.5";
    QTest::newRow("half-up") << "en_US" << 0.125 << 2 << 0 << true << false << "0.13";
    QTest::newRow("half-even") << "en_US" << 0.125 << 2 << 0 << false << false << "0.12";
    // With no fraction digits allowed, half-up rounds 2.5 to 3; half-even would give 2.
    QTest::newRow("half-up to integer") << "en_US" << 2.5 << 0 << 0 << true << false << "3";
    QTest::newRow("minimum digits de") << "de_DE" << 1234.5 << 2 << 2 << true << false << "1.234,50";
    QTest::newRow("de_CH") << "de_CH" << 1234567.5 << 2 << 0 << true << false << QStringLiteral("1’234’567.5");
    QTest::newRow("ar_EG Arabic digits") << "ar_EG" << 1234.5 << 2 << 0 << true << false << QStringLiteral("١٬٢٣٤٫٥");
    QTest::newRow("ar_EG Western digits") << "ar_EG" << 1234.5 << 2 << 0 << true << true << QStringLiteral("1٬234٫5");
    QTest::newRow("minus infinity") << "en_US" << -std::numeric_limits<double>::infinity() << 2 << 0 << true << false
                                    << QStringLiteral("-∞");
}

void TestQXExpression::doubleToString()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(int, maxDigits);
    QFETCH(int, minDigits);
    QFETCH(bool, halfUp);
    QFETCH(bool, arabic);
    QFETCH(QString, expected);
    QXExpression::setLocale(locale);
    QCOMPARE(QXExpression::doubleToString(value, maxDigits, minDigits, halfUp, arabic), expected);
}

void TestQXExpression::numberConvertToString_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("minimum");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no style: no grouping") << "en_US" << 0 << false << "1234.57";
    QTest::newRow("decimal style") << "en_US" << 1 << false << "1,234.57";
    QTest::newRow("decimal style de") << "de_DE" << 1 << false << "1.234,57";
    QTest::newRow("minimum digits") << "en_US" << 1 << true << "1,234.570";
}

void TestQXExpression::numberConvertToString()
{
    QFETCH(QString, locale);
    QFETCH(int, style);
    QFETCH(bool, minimum);
    QFETCH(QString, expected);
    QXExpression::setLocale(locale);
    QCOMPARE(QXExpression::numberConvertToString(1234.5703, style, minimum ? 3 : 2, minimum), expected);
}

// digits caps the mantissa's fraction digits. One fraction digit is always shown when digits is
// above 0 (1e10 gives "1.0e10"); with 0, none is shown ("4e-3"). An exponent of zero is left out
// ("-5.0"). The point is '.' in every locale.
void TestQXExpression::doubleToScientificNotation_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1.5e10") << "en_US" << 1.5e10 << 6 << "1.5e10";
    QTest::newRow("1e10 keeps one fraction digit") << "en_US" << 1e10 << 6 << "1.0e10";
    QTest::newRow("negative exponent") << "en_US" << 2e-7 << 6 << "2.0e-7";
    QTest::newRow("negative value") << "en_US" << -3.25e21 << 6 << "-3.25e21";
    QTest::newRow("amount below threshold") << "en_US" << 0.004 << 2 << "4.0e-3";
    QTest::newRow("exponent zero dropped") << "en_US" << -5.0 << 2 << "-5.0";
    QTest::newRow("no decimals") << "en_US" << 0.004 << 0 << "4e-3";
    // 1.23456e-4 has the mantissa 1.23456, which is cut to 2 fraction digits: "1.23e-4".
    QTest::newRow("rounded mantissa") << "en_US" << 1.23456e-4 << 2 << "1.23e-4";
    QTest::newRow("point whatever the locale") << "de_DE" << 1.5e10 << 6 << "1.5e10";
}

void TestQXExpression::doubleToScientificNotation()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    QXExpression::setLocale(locale);
    QCOMPARE(QXExpression::doubleToScientificNotation(value, digits), expected);
}

// Trailing zeros after the point are trimmed, but one fraction digit is always kept ("1.000" gives
// "1.0"). Zeros inside the fraction, and text with no point, are left alone.
void TestQXExpression::rTrimZeroWithDoubleText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1.500") << "1.500"
                           << "1.5";
    QTest::newRow("1.000 keeps one digit") << "1.000"
                                           << "1.0";
    QTest::newRow("2.30") << "2.30"
                          << "2.3";
    QTest::newRow("1.0 untouched") << "1.0"
                                   << "1.0";
    QTest::newRow("no point") << "100"
                              << "100";
    QTest::newRow("inner zeros stay") << "10.0500"
                                      << "10.05";
}

void TestQXExpression::rTrimZeroWithDoubleText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QXExpression::rTrimZeroWithDoubleText(text), expected);
}

// Only the Arabic-Indic digits U+0660 to U+0669 become ASCII. The Arabic decimal separator,
// letters and the Extended Arabic-Indic (Persian) digits are left as they are.
void TestQXExpression::formatArabicNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three and nine") << QStringLiteral("٣٩") << "39";
    QTest::newRow("mixed") << QStringLiteral("a٣٫٩b٠") << QStringLiteral("a3٫9b0");
    QTest::newRow("Persian digits stay") << QStringLiteral("۳") << QStringLiteral("۳");
}

void TestQXExpression::formatArabicNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QXExpression::formatArabicNumber(text), expected);
}

// Type 1 accepts a text with exactly one '(' at its start and no other bracket. Type 0 accepts a
// signed number in the current locale's form, with grouping and decimal separators and local
// digits, but not functions, '∞' or an exponent. Type 2 accepts letters only. Any other type
// accepts only the empty text.
void TestQXExpression::containSpecifiedStringOnly_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("expected");
    QTest::newRow("type 1 leading bracket") << "en_US"
                                            << "(5" << 1 << true;
    QTest::newRow("type 1 inner bracket") << "en_US"
                                          << "5(" << 1 << false;
    QTest::newRow("type 1 closing bracket") << "en_US"
                                            << "(5)" << 1 << false;
    QTest::newRow("type 1 two brackets") << "en_US"
                                         << "((5" << 1 << false;
    QTest::newRow("type 0 grouped en") << "en_US"
                                       << "-1,234.5" << 0 << true;
    QTest::newRow("type 0 grouped de") << "de_DE"
                                       << "-1.234,5" << 0 << true;
    QTest::newRow("type 0 de_CH") << "de_CH" << QStringLiteral("1’234.5") << 0 << true;
    QTest::newRow("type 0 ar_EG") << "ar_EG" << QStringLiteral("١٬٢٣٤٫٥") << 0 << true;
    QTest::newRow("type 0 function") << "en_US"
                                     << "sin(30)" << 0 << false;
    QTest::newRow("type 0 infinity") << "en_US" << QStringLiteral("∞") << 0 << false;
    QTest::newRow("type 0 exponent") << "en_US"
                                     << "1.5e20" << 0 << false;
    QTest::newRow("type 2 letters") << "en_US"
                                    << "abc" << 2 << true;
    QTest::newRow("type 2 digit") << "en_US"
                                  << "abc1" << 2 << false;
    QTest::newRow("other type empty") << "en_US"
                                      << "" << 5 << true;
    QTest::newRow("other type text") << "en_US"
                                     << "1" << 5 << false;
}

void TestQXExpression::containSpecifiedStringOnly()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(bool, expected);
    QXExpression::setLocale(locale);
    QCOMPARE(QXExpression::containSpecifiedStringOnly(text, type), expected);
    // The overload that takes a string of allowed characters is true when every character of the
    // text occurs in that string. Repeats are allowed, and an empty text passes.
    QVERIFY(QXExpression::containSpecifiedStringOnly(QString(), QStringLiteral("abc")));
    QVERIFY(QXExpression::containSpecifiedStringOnly(QStringLiteral("abca"), QStringLiteral("abc")));
    QVERIFY(!QXExpression::containSpecifiedStringOnly(QStringLiteral("abd"), QStringLiteral("abc")));
}

// defaultText ignores the locale. These rows match C printf's %.16g: 16 significant digits, a
// signed two-digit exponent, and "-0" and "-inf" kept.
void TestQXExpression::defaultText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0.1") << "en_US" << 0.1 << "0.1";
    QTest::newRow("no locale separators") << "de_DE" << 1234.5 << "1234.5";
    QTest::newRow("large") << "en_US" << 1.5e20 << "1.5e+20";
    QTest::newRow("small") << "en_US" << 1e-7 << "1e-07";
    QTest::newRow("16 digits") << "en_US" << 1.0 / 3.0 << "0.3333333333333333";
    QTest::newRow("minus zero") << "en_US" << -0.0 << "-0";
    QTest::newRow("infinity") << "en_US" << -std::numeric_limits<double>::infinity() << "-inf";
}

void TestQXExpression::defaultText()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QXExpression::setLocale(locale);
    QCOMPARE(QXExpression::defaultText(value), expected);
}

// doubleValue skips leading blanks and reads the longest leading number, ignoring the rest. Text
// with no number gives 0. A dangling 'e' is ignored, overflow gives infinity and underflow gives
// 0. It also reads "∞" and "inf".
void TestQXExpression::doubleValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("leading number") << "  -12.5abc" << -12.5;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("dangling exponent") << "1.5e" << 1.5;
    QTest::newRow("exponent") << "-2e3" << -2000.0;
    QTest::newRow("overflow") << "1e400" << infinity;
    QTest::newRow("underflow") << "1e-400" << 0.0;
    QTest::newRow("infinity sign") << QStringLiteral("-∞") << -infinity;
    QTest::newRow("inf") << "inf" << infinity;
}

void TestQXExpression::doubleValue()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(QXExpression::doubleValue(text), expected);
}

void TestQXExpression::localeChangeIsSeenAtOnce()
{
    // The formatters built for one locale must not answer for the next.
    QXExpression::setLocale(QStringLiteral("en_US"));
    // The first call builds the en_US formatters; the de_DE result after the switch shows they are
    // not reused.
    QCOMPARE(QXExpression::formatCalculateResult(1234.5, -1, 13), QStringLiteral("1,234.5"));
    QXExpression::setLocale(QStringLiteral("de_DE"));
    QCOMPARE(QXExpression::localeName(), QStringLiteral("de_DE"));
    QCOMPARE(QXExpression::formatCalculateResult(1234.5, -1, 13), QStringLiteral("1.234,5"));
    QCOMPARE(QXExpression::decimalSeparator(), QStringLiteral(","));
    QXExpression::setLocale(QStringLiteral("en_US"));
    QCOMPARE(QXExpression::formatCalculateResult(1234.5, -1, 13), QStringLiteral("1,234.5"));
}

// The handshake makes the worker format once under en_US, then wait at step 1. Meanwhile the main
// thread switches to de_CH while holding the mutex and sets step 2. Only then does the worker
// format again, so its second call must see the new locale.
void TestQXExpression::localeChangeReachesOtherThreads()
{
    // A thread that has already built formatters for one locale sees the next locale on its next call.
    QXExpression::setLocale(QStringLiteral("en_US"));
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;
    QString before;
    QString after;
    // The lambda captures the locals by reference. This is valid because the worker is joined
    // before they go out of scope, and the join also makes before and after visible to the main
    // thread.
    std::thread worker([&] {
        before = QXExpression::formatCalculateResult(1234.5, -1, 13);
        std::unique_lock lock(mutex);
        step = 1;
        changed.notify_all();
        // The predicate guards against spurious wake-ups and against a step-2 notification that
        // arrives before this wait.
        changed.wait(lock, [&] { return step == 2; });
        after = QXExpression::formatCalculateResult(1234.5, -1, 13);
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return step == 1; });
        QXExpression::setLocale(QStringLiteral("de_CH"));
        step = 2;
        changed.notify_all();
    }
    worker.join();
    QCOMPARE(before, QStringLiteral("1,234.5"));
    QCOMPARE(after, QStringLiteral("1’234.5"));
}

// An empty locale name falls back to the system locale.
void TestQXExpression::defaultLocaleIsTheUsers()
{
    QXExpression::setLocale(QString());
    QCOMPARE(QXExpression::localeName(), QLocale::system().name());
}

// GUI-less test main, as in the other test file; the .moc include serves the Q_OBJECT class
// defined here.
QTEST_GUILESS_MAIN(TestQXExpression)
#include "tst_qxexpression.moc"
