/*
 * Tests the built-in functions through the evaluator: the list of standard names, and the values
 * of arithmetic, bitwise, logical, statistical, trigonometric and constant functions in both angle
 * modes. It also covers percent handling, argument-count errors and random. Each values row sets
 * the angle mode on a fresh evaluator and compares the result with close. Argument counts are
 * checked before any argument is evaluated.
 */
#include "EQMathEvaluator.h"
#include "EngineTestSupport.h"
#include "detail/EQFunctionEvaluator.h"

#include <QtTest>

#include <cmath>

using namespace eq;
using namespace enginetest;

namespace
{

// Two NaNs count as equal, infinities must match exactly, and other values may differ by 1e-12
// relative to |b|, or absolutely below 1; expecting 1000 allows an error of 1e-9.
bool close(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b));
}

} // namespace

class TestFunctions : public QObject
{
    Q_OBJECT

private slots:
    void standardNames()
    {
        const auto &names = detail::EQFunctionEvaluator::standardFunctions();
        // There are 89 standard names, sorted and matched without regard to case; token names such
        // as comma and open_paren are not functions.
        QCOMPARE(names.size(), size_t(89));
        QVERIFY(std::is_sorted(names.begin(), names.end()));
        QVERIFY(detail::EQFunctionEvaluator::isStandardFunction("SIN"));
        QVERIFY(!detail::EQFunctionEvaluator::isStandardFunction("comma"));
        QVERIFY(!detail::EQFunctionEvaluator::isStandardFunction("open_paren"));
    }

    void values_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("degrees");
        QTest::addColumn<double>("expected");
        const double pi = 3.141592653589793;
        QTest::newRow("add") << "2+3" << false << 5.0;
        // Division by zero gives +infinity and 0/0 gives NaN rather than an error.
        QTest::newRow("divide by zero") << "1/0" << false << HUGE_VAL;
        QTest::newRow("zero by zero") << "0/0" << false << std::nan("");
        QTest::newRow("log of negative") << "ln(-1)" << false << std::nan("");
        QTest::newRow("sqrt of negative") << "sqrt(-4)" << false << std::nan("");
        QTest::newRow("abs") << "abs(-2.5)" << false << 2.5;
        // 20! is computed exactly; 21! and fractions go through the gamma function, with n! =
        // Γ(n+1).
        QTest::newRow("factorial 20 exact") << "20!" << false << 2432902008176640000.0;
        QTest::newRow("factorial 0") << "0!" << false << 1.0;
        QTest::newRow("factorial 21 by gamma") << "21!" << false << std::tgamma(22.0);
        QTest::newRow("factorial of fraction") << "2.5!" << false << std::tgamma(3.5);
        QTest::newRow("median even") << "median(1,2,3,4)" << false << 2.5;
        QTest::newRow("median odd") << "median(3,1,2)" << false << 2.0;
        QTest::newRow("median with nan") << "median(0/0,1,2)" << false << 2.0;
        // count counts its arguments without evaluating them, so 1/0 and an unbound x still give
        // 2.
        QTest::newRow("count does not evaluate") << "count(1/0, x)" << false << 2.0;
        QTest::newRow("average") << "average(1,2,3,4)" << false << 2.5;
        QTest::newRow("sum") << "sum(1,2,3)" << false << 6.0;
        QTest::newRow("max") << "max(1,5,3)" << false << 5.0;
        QTest::newRow("min") << "min(4,-1,3)" << false << -1.0;
        QTest::newRow("stddev") << "stddev(2,4,4,4,5,5,7,9)" << false << 2.0;
        // Bitwise operators work on 64-bit integers with fractions dropped: 2.9 & 3 is 2 & 3 = 2.
        // Shift counts wrap mod 64, so 65 and -63 both shift by 1, and >> keeps the sign. 1e300
        // saturates to the largest integer, whose lowest bit is 1.
        QTest::newRow("and") << "5 & 3" << false << 1.0;
        QTest::newRow("or") << "5 | 3" << false << 7.0;
        QTest::newRow("xor") << "5 ^ 3" << false << 6.0;
        QTest::newRow("not") << "~0" << false << -1.0;
        QTest::newRow("lshift") << "1 << 4" << false << 16.0;
        QTest::newRow("lshift mod 64") << "1 << 65" << false << 2.0;
        QTest::newRow("lshift negative count") << "1 << -63" << false << 2.0;
        QTest::newRow("rshift arithmetic") << "-8 >> 1" << false << -4.0;
        QTest::newRow("and drops fractions") << "2.9 & 3" << false << 2.0;
        QTest::newRow("bitwise saturates") << "1e300 & 1" << false << 1.0;
        // Comparisons and logical operators return 1 or 0, and a single = tests equality.
        QTest::newRow("less") << "3 < 4" << false << 1.0;
        QTest::newRow("equal") << "3 = 4" << false << 0.0;
        QTest::newRow("logical not") << "!0" << false << 1.0;
        QTest::newRow("logical and") << "2 && 0" << false << 0.0;
        QTest::newRow("logical or") << "0 || 3" << false << 1.0;
        QTest::newRow("greater or equal") << "3 >= 3" << false << 1.0;
        // % keeps the sign of the dividend: -7 % 3 is -1.
        QTest::newRow("mod keeps sign") << "-7 % 3" << false << -1.0;
        QTest::newRow("nthroot") << "nthroot(8,3)" << false << 2.0;
        QTest::newRow("pow") << "2**10" << false << 1024.0;
        QTest::newRow("e") << "e" << false << 2.718281828459045;
        QTest::newRow("sin radians") << "sin(pi/2)" << false << 1.0;
        // In degree mode trig inputs are converted and inverse results come back in degrees, so
        // asin(0.5) is 30; a ° sign converts its number even in radian mode.
        QTest::newRow("sin degrees") << "sin(30)" << true << 0.5;
        QTest::newRow("sin degree sign") << "sin(30°)" << true << 0.5;
        QTest::newRow("degree sign in radians") << "sin(90°)" << false << 1.0;
        QTest::newRow("asin degrees") << "asin(0.5)" << true << 30.0;
        QTest::newRow("acsc radians") << "acsc(2)" << false << std::asin(0.5);
        // sinh and asinh ignore the mode but csch and acotanh do not: csch(180) is 1/sinh(π), and
        // acotanh(2) = atanh(0.5) comes back in degrees.
        QTest::newRow("sinh ignores degrees") << "sinh(1)" << true << std::sinh(1.0);
        QTest::newRow("asinh ignores degrees") << "asinh(1)" << true << std::asinh(1.0);
        QTest::newRow("csch converts") << "csch(180)" << true << 1 / std::sinh(pi);
        QTest::newRow("acotanh converts") << "acotanh(2)" << true << std::atanh(0.5) / pi * 180;
        QTest::newRow("cotan") << "cotan(pi/4)" << false << 1 / std::tan(pi / 4);
        QTest::newRow("versin") << "versin(pi)" << false << 2.0;
        QTest::newRow("haversin") << "haversin(pi)" << false << 1.0;
        QTest::newRow("hacoversin") << "hacoversin(0)" << false << 0.5;
        QTest::newRow("crd") << "crd(pi)" << false << 2.0;
        QTest::newRow("exsec") << "exsec(0)" << false << 0.0;
        QTest::newRow("dtor") << "dtor(180)" << false << pi;
        QTest::newRow("rtod") << "rtod(pi)" << false << 180.0;
        QTest::newRow("log") << "log(1000)" << false << 3.0;
        QTest::newRow("log2") << "log2(8)" << false << 3.0;
        QTest::newRow("ceil") << "ceil(-1.5)" << false << -1.0;
        QTest::newRow("floor") << "floor(-1.5)" << false << -2.0;
        QTest::newRow("alias trunc") << "trunc(2.7)" << false << 2.0;
        QTest::newRow("constants") << "pi_2+pi_4+sqrt2+phi+tau+ln2+ln10+log2e+log10e" << false
                                   << 1.5707963267948966 + 0.7853981633974483 + 1.4142135623730951 + 1.618033988749895
                + 6.283185307179586 + 0.6931471805599453 + 2.302585092994046 + 1.4426950408889634 + 0.4342944819032518;
        // percent depends on context: alone it divides by 100, and beside * it gives 10% of 200 =
        // 20. After + or - it adds or takes away 10% of the left operand, and as the first operand
        // it stays 0.1.
        QTest::newRow("percent alone") << "percent(10)" << false << 0.1;
        QTest::newRow("percent of times") << "200*percent(10)" << false << 20.0;
        QTest::newRow("percent after add") << "200+percent(10)" << false << 220.0;
        QTest::newRow("percent after subtract") << "200-percent(10)" << false << 180.0;
        QTest::newRow("percent as first operand") << "percent(10)+200" << false << 200.1;
    }

    void values()
    {
        QFETCH(QString, input);
        QFETCH(bool, degrees);
        QFETCH(double, expected);
        EQMathEvaluator evaluator;
        evaluator.setAngleMeasurementMode(degrees ? EQAngleMeasurementMode::Degrees : EQAngleMeasurementMode::Radians);
        EQError error;
        const auto value = evaluator.evaluateString(ss(input), {}, &error);
        QVERIFY2(value, error.message.c_str());
        QVERIFY2(close(value->toDouble(), expected),
            qPrintable(QString("%1 gave %2, expected %3")
                           .arg(input)
                           .arg(value->toDouble(), 0, 'g', 17)
                           .arg(expected, 0, 'g', 17)));
    }

    void exactFactorial()
    {
        // Printing 20! gives every digit, with no exponent notation.
        const auto value = numberByEvaluatingString("20!");
        QVERIFY(value);
        QCOMPARE(qs(value->description()), QString("2432902008176640000"));
    }

    void argumentCounts_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("add") << "add(1)"
                             << "add:variables:error: requires 2 arguments";
        QTest::newRow("sin") << "sin(1,2)"
                             << "sin:variables:error: requires 1 argument";
        QTest::newRow("pi") << "pi(3)"
                            << "pi:variables:error: requires 0 arguments";
        QTest::newRow("average") << "average(5)"
                                 << "average:variables:error: requires at least 2 arguments";
        QTest::newRow("sum") << "sum()"
                             << "sum:variables:error: requires at least 1 argument";
        QTest::newRow("count") << "count()"
                               << "count:variables:error: requires at least 1 argument";
        // random reports its argument limit in its own wording, unlike the other functions.
        QTest::newRow("random") << "random(1,2,3)"
                                << "random() may only have up to 2 arguments";
        // Names in count errors are reported in lower case.
        QTest::newRow("name in lower case") << "ADD(1)"
                                            << "add:variables:error: requires 2 arguments";
        // Counts are checked before arguments are evaluated, so sin(1,$x) reports the count and
        // not the unbound $x.
        QTest::newRow("count before arguments") << "sin(1,$x)"
                                                << "sin:variables:error: requires 1 argument";
    }

    void argumentCounts()
    {
        QFETCH(QString, input);
        QFETCH(QString, message);
        EQError error;
        QVERIFY(!EQMathEvaluator().evaluateString(ss(input), {}, &error));
        QCOMPARE(error.codeValue(), 17);
        QCOMPARE(qs(error.message), message);
    }

    void argumentErrorsPassThrough()
    {
        EQError error;
        // When an argument fails its own error is reported, and $a, the first argument, is the one
        // named.
        QVERIFY(!EQMathEvaluator().evaluateString("max($a, $b)", {}, &error));
        QCOMPARE(error.codeValue(), 14);
        QCOMPARE(qs(error.message), QString("unable to resolve variable: $a"));
    }

    void random()
    {
        EQMathEvaluator evaluator;
        for (int i = 0; i < 200; ++i) {
            // random(a, b) returns an integer in [a, b); with the negative lower bound of the next
            // call, the test requires values in [0, 2).
            const double r = evaluator.evaluateString("random(5, 8)")->toDouble();
            QVERIFY(r >= 5 && r < 8 && r == std::floor(r));
            const double s = evaluator.evaluateString("random(-3, 2)")->toDouble();
            QVERIFY(s >= 0 && s < 2);
        }
        // With no arguments the result lies in [0, 4294967295).
        const double any = evaluator.evaluateString("random()")->toDouble();
        QVERIFY(any >= 0 && any < 4294967295.0);
        // No value lies in an empty range: NaN, and the call ends.
        QVERIFY(std::isnan(evaluator.evaluateString("random(1, 1)")->toDouble()));
        QVERIFY(std::isnan(evaluator.evaluateString("random(9, 2)")->toDouble()));
        QVERIFY(std::isnan(evaluator.evaluateString("random(0, 0)")->toDouble()));
        // The upper bound is taken as an unsigned 32-bit integer: -1 is 4294967295.
        QVERIFY(!std::isnan(evaluator.evaluateString("random(4294967000, -1)")->toDouble()));
    }
};

QTEST_GUILESS_MAIN(TestFunctions)
#include "tst_eqfunctions.moc"
