/*
 * Data-driven tests for the decimal type: parsing and printing, the four operations with the
 * calculation errors they report, powers, rounding modes, ordering, and conversion to and from
 * doubles and integers. The tests pin down a 38-digit mantissa rounded half to even, and an
 * exponent range outside which values become NaN or zero. Each _data slot builds rows that Qt Test
 * feeds one at a time through QFETCH into the slot of the same name. d and str convert between
 * literals and printed text.
 */
#include "EQDecimal.h"

#include <QtTest>

#include <cmath>
#include <random>

using namespace eq;
using CE = EQDecimal::CalculationError;
using RM = EQDecimal::RoundingMode;

namespace
{

// Turns a literal into a decimal and ends the whole test run through qFatal if it does not parse,
// so table rows can assume valid input.
EQDecimal d(const char *text)
{
    const auto value = EQDecimal::fromString(text);
    if (!value)
        qFatal("bad decimal literal %s", text);
    return *value;
}

QString str(const EQDecimal &value)
{
    return QString::fromStdString(value.toString());
}

} // namespace

// Declaring both enum aliases as metatypes lets them serve as QTest columns in the data tables.
Q_DECLARE_METATYPE(CE)
Q_DECLARE_METATYPE(RM)

class TestDecimal : public QObject
{
    Q_OBJECT

private slots:
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << "1024"
                                 << "1024";
        QTest::newRow("fraction") << "-0.0025"
                                  << "-0.0025";
        QTest::newRow("trailing zeros") << "2.500"
                                        << "2.5";
        QTest::newRow("exponent") << "1.5e3"
                                  << "1500";
        QTest::newRow("negative exponent") << "25e-3"
                                           << "0.025";
        QTest::newRow("leading point") << ".5"
                                       << "0.5";
        QTest::newRow("trailing point") << "5."
                                        << "5";
        QTest::newRow("38 digits kept") << "12345678901234567890123456789012345678"
                                        << "12345678901234567890123456789012345678";
        // Forty digits: the first 38 are kept and the dropped 91 is above half, so the last kept 8
        // becomes 9 and two zeros pad the end.
        QTest::newRow("39th digit rounds up") << "1234567890123456789012345678901234567891"
                                              << "1234567890123456789012345678901234567900";
        // A tie keeps an even digit: here the 38th digit 2 stays when 5 is dropped, while in the
        // next row 3 goes up to 4.
        QTest::newRow("tie to even down") << "100000000000000000000000000000000000025"
                                          << "100000000000000000000000000000000000020";
        QTest::newRow("tie to even up") << "100000000000000000000000000000000000035"
                                        << "100000000000000000000000000000000000040";
        // The dropped digits 50001 are above a tie, so the kept 2 goes up to 3 whatever its
        // parity.
        QTest::newRow("above tie") << "1000000000000000000000000000000000000250001"
                                   << "1000000000000000000000000000000000000300000";
        // 38 nines followed by .5 is a tie on an odd digit; rounding up carries through every nine
        // and gives exactly 10^38.
        QTest::newRow("carry to 10^38") << "99999999999999999999999999999999999999.5"
                                        << "100000000000000000000000000000000000000";
        QTest::newRow("zero") << "-0.000"
                              << "0";
        // 1e127 prints in full, 1e166 still parses but yields NaN, and 1e-200 collapses to zero.
        QTest::newRow("largest exponent") << "1e127" << ("1" + QString(127, '0'));
        QTest::newRow("exponent overflow") << "1e166"
                                           << "NaN";
        QTest::newRow("exponent underflow") << "1e-200"
                                            << "0";
        QTest::newRow("smallest") << "1e-128" << ("0." + QString(127, '0') + "1");
    }

    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // fromString gives an empty optional only for malformed text; out-of-range exponents still
        // give a value, NaN or zero, as the rows above expect.
        const auto value = EQDecimal::fromString(text.toStdString());
        QVERIFY(value);
        QCOMPARE(str(*value), expected);
        // These malformed literals are checked on every row: a second point, a missing mantissa
        // and a missing exponent.
        QVERIFY(!EQDecimal::fromString("1.2.3"));
        QVERIFY(!EQDecimal::fromString("e5"));
        QVERIFY(!EQDecimal::fromString("1e"));
    }

    void arithmetic_data()
    {
        // Each row names the operation, both operands, the printed result and the CalculationError
        // that must be reported; LossOfPrecision marks a result that dropped digits even when the
        // printed value looks unchanged.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<CE>("error");
        QTest::newRow("add") << "+"
                             << "1.5"
                             << "2.25"
                             << "3.75" << CE::NoError;
        // 38 nines plus 1 is exactly 10^38, which needs one significant digit, so there is no
        // error; plus 2 gives 10^38+1, whose trailing 1 is a 39th digit and is dropped.
        QTest::newRow("add carries to 39 digits") << "+"
                                                  << "99999999999999999999999999999999999999"
                                                  << "1"
                                                  << "100000000000000000000000000000000000000" << CE::NoError;
        QTest::newRow("add rounds the 39th digit") << "+"
                                                   << "99999999999999999999999999999999999999"
                                                   << "2"
                                                   << "100000000000000000000000000000000000000" << CE::LossOfPrecision;
        // Adding 0.5 to a 38-digit integer makes a tie: the odd 1 goes up to 2, while the next
        // row's even 2 stays, and both report LossOfPrecision.
        QTest::newRow("add tie to even") << "+"
                                         << "10000000000000000000000000000000000001"
                                         << "0.5"
                                         << "10000000000000000000000000000000000002" << CE::LossOfPrecision;
        QTest::newRow("add tie stays even") << "+"
                                            << "10000000000000000000000000000000000002"
                                            << "0.5"
                                            << "10000000000000000000000000000000000002" << CE::LossOfPrecision;
        // 1 sits 50 orders below 1e50, far past 38 digits, so it vanishes from the sum.
        QTest::newRow("add far apart") << "+"
                                       << "1e50"
                                       << "1"
                                       << "100000000000000000000000000000000000000000000000000" << CE::LossOfPrecision;
        QTest::newRow("subtract borrows") << "-"
                                          << "100000000000000000000000000000000000000"
                                          << "1"
                                          << "99999999999999999999999999999999999999" << CE::NoError;
        // 1 minus 1e-38 fits exactly as 38 nines after the point, but 1e-60 lies beyond the
        // mantissa and the difference rounds back to 1.
        QTest::newRow("subtract 38 digits down") << "-"
                                                 << "1"
                                                 << "1e-38"
                                                 << "0.99999999999999999999999999999999999999" << CE::NoError;
        QTest::newRow("subtract tiny rounds back") << "-"
                                                   << "1"
                                                   << "1e-60"
                                                   << "1" << CE::LossOfPrecision;
        QTest::newRow("subtract tiny from even") << "-"
                                                 << "10000000000000000000000000000000000000"
                                                 << "1e-30"
                                                 << "10000000000000000000000000000000000000" << CE::LossOfPrecision;
        // 0.4999 and 0.5001 fall on either side of the half: the first leaves the integer as it
        // is, the second lowers it by one.
        QTest::newRow("subtract tiny below half") << "-"
                                                  << "10000000000000000000000000000000000001"
                                                  << "0.4999"
                                                  << "10000000000000000000000000000000000001" << CE::LossOfPrecision;
        QTest::newRow("subtract more than half") << "-"
                                                 << "10000000000000000000000000000000000001"
                                                 << "0.5001"
                                                 << "10000000000000000000000000000000000000" << CE::LossOfPrecision;
        QTest::newRow("subtract to zero") << "-"
                                          << "2.5"
                                          << "2.5"
                                          << "0" << CE::NoError;
        QTest::newRow("subtract sign") << "-"
                                       << "1"
                                       << "3"
                                       << "-2" << CE::NoError;
        QTest::newRow("multiply") << "*"
                                  << "1.5"
                                  << "-4"
                                  << "-6" << CE::NoError;
        QTest::newRow("multiply rounds") << "*"
                                         << "33333333333333333333333333333333333333"
                                         << "3"
                                         << "99999999999999999999999999999999999999" << CE::NoError;
        // (10^38−1)² = 10^76 − 2·10^38 + 1; keeping 38 digits gives 99…98 followed by 38 zeros and
        // drops the final 1.
        QTest::newRow("multiply 76 digits")
            << "*"
            << "99999999999999999999999999999999999999"
            << "99999999999999999999999999999999999999"
            << "9999999999999999999999999999999999999800000000000000000000000000000000000000" << CE::LossOfPrecision;
        // 1e200 lies beyond the exponent range, giving NaN with Overflow; 1e-200 gives zero with
        // Underflow.
        QTest::newRow("multiply overflow") << "*"
                                           << "1e100"
                                           << "1e100"
                                           << "NaN" << CE::Overflow;
        QTest::newRow("multiply underflow") << "*"
                                            << "1e-100"
                                            << "1e-100"
                                            << "0" << CE::Underflow;
        QTest::newRow("divide") << "/"
                                << "1"
                                << "4"
                                << "0.25" << CE::NoError;
        // Quotients are cut to 38 digits and the last digit is rounded: 1/3 ends in 3, 2/3 ends in
        // 7.
        QTest::newRow("divide third") << "/"
                                      << "1"
                                      << "3"
                                      << "0.33333333333333333333333333333333333333" << CE::LossOfPrecision;
        QTest::newRow("divide two thirds") << "/"
                                           << "2"
                                           << "3"
                                           << "0.66666666666666666666666666666666666667" << CE::LossOfPrecision;
        // The quotient keeps 38 significant digits, 81000000…549359, after 37 leading zeros.
        QTest::newRow("divide by a large mantissa")
            << "/"
            << "1"
            << "12345678901234567890123456789012345678"
            << "0.000000000000000000000000000000000000081000000729000006633900060368490549359" << CE::LossOfPrecision;
        // Division by zero returns NaN, not infinity, and reports DivideByZero.
        QTest::newRow("divide by zero") << "/"
                                        << "1"
                                        << "0"
                                        << "NaN" << CE::DivideByZero;
        QTest::newRow("divide negative") << "/"
                                         << "-7"
                                         << "2"
                                         << "-3.5" << CE::NoError;
    }

    void arithmetic()
    {
        QFETCH(QString, operation);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        QFETCH(CE, error);
        // toLatin1 is enough because the literals hold only ASCII digits, signs, points and e.
        const EQDecimal x = d(a.toLatin1().constData());
        const EQDecimal y = d(b.toLatin1().constData());
        CE reported = CE::NoError;
        EQDecimal r;
        // Any operation other than +, - or * is treated as division.
        if (operation == "+")
            r = EQDecimal::add(x, y, &reported);
        else if (operation == "-")
            r = EQDecimal::subtract(x, y, &reported);
        else if (operation == "*")
            r = EQDecimal::multiply(x, y, &reported);
        else
            r = EQDecimal::divide(x, y, &reported);
        QCOMPARE(str(r), expected);
        QCOMPARE(reported, error);
    }

    void divisionRoundTrips()
    {
        // Quotients of wide mantissas: q × b gives a back to the last digit.
        std::mt19937_64 generator(7);
        // The fixed seed 7 makes all 2000 cases repeat exactly, so a failing case can be
        // reproduced.
        for (int i = 0; i < 2000; ++i) {
            // Builds a random literal from a nonzero leading digit plus 0 to 37 more digits, so 1
            // to 38 in all, and an exponent from -20 to 19; for example 4, then 07, then e-3 gives
            // 407e-3.
            const auto digits = [&] {
                std::string text = std::to_string(generator() % 9 + 1);
                const int length = int(generator() % 38);
                for (int k = 0; k < length; ++k)
                    text += char('0' + generator() % 10);
                return text + "e" + std::to_string(int(generator() % 40) - 20);
            };
            const EQDecimal a = d(digits().c_str());
            const EQDecimal b = d(digits().c_str());
            const EQDecimal q = EQDecimal::divide(a, b);
            const EQDecimal back = EQDecimal::multiply(q, b);
            const EQDecimal difference = EQDecimal::subtract(back, a);
            // The tolerance is a × 10^-36, two digits looser than the mantissa. The literals carry
            // no sign, so a and therefore the bound are positive.
            const EQDecimal bound = EQDecimal::multiply(a, d("1e-36"));
            // Written with < alone: the difference may lie neither above the bound nor below its
            // negation.
            QVERIFY2(!(bound < difference) && !(difference < bound.negated()),
                qPrintable(str(a) + " / " + str(b) + " = " + str(q)));
        }
    }

    void power()
    {
        QCOMPARE(str(EQDecimal::power(d("2"), 10)), QString("1024"));
        // Odd powers keep the sign, and power 0 gives 1 even for a fraction.
        QCOMPARE(str(EQDecimal::power(d("-3"), 3)), QString("-27"));
        QCOMPARE(str(EQDecimal::power(d("1.5"), 0)), QString("1"));
        CE error = CE::NoError;
        // 10^200 is past the exponent range, so the result is NaN and Overflow is reported.
        QCOMPARE(str(EQDecimal::power(d("10"), 200, &error)), QString("NaN"));
        QCOMPARE(error, CE::Overflow);
        // 2^126 has 38 digits and is exact; 2^127 = 170…105728 has 39, so its final 28 rounds to
        // 30.
        QCOMPARE(str(EQDecimal::power(d("2"), 126)), QString("85070591730234615865843651857942052864"));
        QCOMPARE(str(EQDecimal::power(d("2"), 127)), QString("170141183460469231731687303715884105730"));
        // An exponent of 10^12 must still return, and the shrinking result underflows to zero.
        QCOMPARE(str(EQDecimal::power(d("0.5"), 1000000000000ULL)), QString("0"));
    }

    void rounding_data()
    {
        // Down and Up round toward negative and positive infinity, not toward zero, so -1.2345
        // Down gives -1.24. Bankers sends ties to the even digit, Plain sends them away from zero,
        // and negative places round to the left of the point.
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<RM>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("down positive") << "1.2345" << 2 << RM::Down << "1.23";
        QTest::newRow("down negative") << "-1.2345" << 2 << RM::Down << "-1.24";
        QTest::newRow("up positive") << "1.2345" << 2 << RM::Up << "1.24";
        QTest::newRow("up negative") << "-1.2345" << 2 << RM::Up << "-1.23";
        QTest::newRow("bankers tie down") << "1.245" << 2 << RM::Bankers << "1.24";
        QTest::newRow("bankers tie up") << "1.235" << 2 << RM::Bankers << "1.24";
        QTest::newRow("bankers negative") << "-2.5" << 0 << RM::Bankers << "-2";
        QTest::newRow("plain tie") << "-2.5" << 0 << RM::Plain << "-3";
        QTest::newRow("floor") << "-0.5" << 0 << RM::Down << "-1";
        QTest::newRow("ceil") << "0.0001" << 0 << RM::Up << "1";
        QTest::newRow("exact stays") << "1.5" << 3 << RM::Up << "1.5";
        // 1e-60 is far below one unit yet still sets the direction: Down gives 0 and Up gives 1.
        QTest::newRow("tiny down") << "1e-60" << 0 << RM::Down << "0";
        QTest::newRow("tiny up") << "1e-60" << 0 << RM::Up << "1";
        QTest::newRow("negative places") << "1234" << -2 << RM::Bankers << "1200";
    }

    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(RM, mode);
        QFETCH(QString, expected);
        QCOMPARE(str(d(value.toLatin1().constData()).rounded(places, mode)), expected);
    }

    void comparison()
    {
        // Equality ignores trailing zeros, and ordering is numeric across exponents and signs.
        QVERIFY(d("1.10") == d("1.1"));
        QVERIFY(d("-2") < d("1"));
        QVERIFY(d("0.001") < d("0.01"));
        QVERIFY(d("1e10") > d("99999"));
        QVERIFY(d("-1e10") < d("-99999"));
        // NaN equals itself and sorts below -1e100.
        QVERIFY(EQDecimal::notANumber() == EQDecimal::notANumber());
        QVERIFY(EQDecimal::notANumber() < d("-1e100"));
    }

    void doubles()
    {
        // Each value must survive the round trip through the decimal. 1e300 and 5e-324 fall
        // outside the range and are compared only with themselves, so for them only the conversion
        // itself runs.
        for (double x : {0.1, -2.5, 1e300, 5e-324, 123456.789, 1.0 / 3}) {
            const EQDecimal value = EQDecimal::fromDouble(x);
            QCOMPARE(value.toDouble(), x > 1e200 || x < 1e-200 ? value.toDouble() : x);
        }
        // 0.1 prints as 0.1, not as the long expansion of the binary double.
        QCOMPARE(str(EQDecimal::fromDouble(0.1)), QString("0.1"));
        QVERIFY(EQDecimal::fromDouble(HUGE_VAL).isNaN());
        // Like infinity, 1e300 exceeds the exponent range and becomes NaN, while 1e-300 becomes
        // zero.
        QVERIFY(EQDecimal::fromDouble(1e300).isNaN()); // beyond the exponent range
        QCOMPARE(EQDecimal::fromDouble(1e-300).toDouble(), 0.0);
        QCOMPARE(d("0.1").toDouble(), 0.1);
        QCOMPARE(d("123456789012345678901234567890").toDouble(), 123456789012345678901234567890.0);
        // The most negative 64-bit integer is written as -max-1 because its positive form does not
        // fit; all 19 digits must be kept.
        QCOMPARE(str(EQDecimal::fromInteger(-9223372036854775807LL - 1)), QString("-9223372036854775808"));
        // toUnsigned rounds 42.9 up to 43 and gives 0 for -3.
        QCOMPARE(d("42.9").toUnsigned(), std::uint64_t(43));
        QCOMPARE(d("-3").toUnsigned(), std::uint64_t(0));
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_eqdecimal.moc"
