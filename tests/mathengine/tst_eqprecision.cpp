/*
 * Qt Test cases for the evaluator's high-precision decimal mode. init gives every slot a fresh
 * EQMathEvaluator with high precision switched on, so settings such as degrees mode never carry
 * over between slots. Results are checked three ways: exact decimal strings, double values for the
 * functions that stay in double precision, and agreement with long reference values to a per-row
 * count of significant digits through agrees. The later slots cover degrees mode, argument-count
 * errors, switching precision on and off, and rewriting trees that hold decimal numbers.
 */
#include "EQExpressionRewriter.h"
#include "EQMathEvaluator.h"
#include "EngineTestSupport.h"

#include <QtTest>

#include <cmath>

using namespace eq;
using namespace enginetest;

namespace
{

// Unwraps the result of fromString directly, so it is only given well-formed literals written in
// this file.
EQDecimal dec(const std::string &text)
{
    return EQDecimal::fromString(text).value();
}

// Magnitude built from negation, used for the error bounds below.
EQDecimal absolute(const EQDecimal &x)
{
    return x.isNegative() ? x.negated() : x;
}

// Whether `value` agrees with `reference` to `digits` significant digits.
bool agrees(const EQDecimal &value, const EQDecimal &reference, int digits)
{
    // The bound is relative: the reference's magnitude times 10^-digits. For reference 2 and
    // digits 30, the difference may be at most 2e-30.
    const EQDecimal difference = absolute(EQDecimal::subtract(value, reference));
    const EQDecimal bound = EQDecimal::multiply(absolute(reference), dec("1e-" + std::to_string(digits)));
    // A NaN value never agrees. The test is < or ==, so an exact match still passes when the
    // reference is 0 and the bound is therefore 0.
    return !value.isNaN() && (difference < bound || difference == bound);
}

} // namespace

// Each slot evaluates strings with m_evaluator and compares the printed decimal, the double value
// or the error.
class TestPrecision : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test slot, replacing the evaluator so each slot starts in high precision
    // with all other settings at their defaults.
    void init()
    {
        m_evaluator = std::make_unique<EQMathEvaluator>();
        m_evaluator->setUsesHighPrecisionEvaluation(true);
    }

    // Each row is an input and the exact text its decimal result must print as. Examples:
    // stddev(2,4,4,4,5,5,7,9) has mean 5, squared deviations summing to 32, 32/8 = 4, so 2;
    // median(3,1,4,2) averages the middle pair 2 and 3 to give 2.5. A percent added to a sum takes
    // that share of the left operand, 200+10% = 220, while percent(10) alone is 0.1. Domain
    // errors, division by zero and 1000! give NaN, and mod takes the divisor's sign, so mod(-7,3)
    // is 2.
    void exactResults_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cos(0)") << "cos(0)"
                                << "1";
        QTest::newRow("sin(0)") << "sin(0)"
                                << "0";
        QTest::newRow("2**10") << "2**10"
                               << "1024";
        QTest::newRow("25!") << "25!"
                             << "15511210043330985984000000";
        QTest::newRow("0!") << "0!"
                            << "1";
        QTest::newRow("rshift(5, 1)") << "rshift(5, 1)"
                                      << "2.5";
        QTest::newRow("rshift(1, 1)") << "rshift(1, 1)"
                                      << "0";
        QTest::newRow("lshift(1, -1)") << "lshift(1, -1)"
                                       << "0";
        QTest::newRow("lshift(3, 4)") << "lshift(3, 4)"
                                      << "48";
        QTest::newRow("huge shift ends") << "lshift(1, 1e30)"
                                         << "NaN";
        QTest::newRow("huge right shift ends") << "rshift(1, 1e30)"
                                               << "0";
        QTest::newRow("decimal sum") << "0.1+0.2"
                                     << "0.3";
        // 1/3 and the constants tau, phi and ln2 print 38 significant digits, so this row breaks
        // if the working precision changes.
        QTest::newRow("third") << "1/3"
                               << "0.33333333333333333333333333333333333333";
        QTest::newRow("sqrt(100)") << "sqrt(100)"
                                   << "10";
        QTest::newRow("sqrt(0)") << "sqrt(0)"
                                 << "0";
        QTest::newRow("sqrt of negative") << "sqrt(-4)"
                                          << "NaN";
        QTest::newRow("asin(2)") << "asin(2)"
                                 << "NaN";
        QTest::newRow("asinh(2)") << "asinh(2)"
                                  << "NaN";
        QTest::newRow("atanh(-2)") << "atanh(-2)"
                                   << "NaN";
        QTest::newRow("division by zero") << "1/0"
                                          << "NaN";
        QTest::newRow("huge factorial overflows") << "1000!"
                                                  << "NaN";
        QTest::newRow("floored modulo") << "mod(-7, 3)"
                                        << "2";
        QTest::newRow("ceil") << "ceil(-1.5)"
                              << "-1";
        QTest::newRow("floor") << "floor(-1.5)"
                               << "-2";
        QTest::newRow("median") << "median(3, 1, 4, 2)"
                                << "2.5";
        QTest::newRow("average") << "average(1, 2)"
                                 << "1.5";
        QTest::newRow("stddev") << "stddev(2,4,4,4,5,5,7,9)"
                                << "2";
        QTest::newRow("percent of sum") << "200+percent(10)"
                                        << "220";
        QTest::newRow("percent alone") << "percent(10)"
                                       << "0.1";
        QTest::newRow("abs") << "abs(-2.5)"
                             << "2.5";
        QTest::newRow("negate") << "-(2.5)"
                                << "-2.5";
        QTest::newRow("tau") << "tau"
                             << "6.2831853071795864769252867665590057684";
        QTest::newRow("phi") << "phi"
                             << "1.6180339887498948482045868343656381177";
        QTest::newRow("ln2") << "ln2"
                             << "0.69314718055994530941723212145817656808";
    }

    void exactResults()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        EQError error;
        // Evaluated with no substitutions; the error message is shown if evaluation fails.
        const auto value = m_evaluator->evaluateString(ss(input), {}, &error);
        QVERIFY2(value, error.message.c_str());
        QVERIFY(value->isDecimal());
        // The result must be a decimal, not a double fallback, before its text is compared.
        QCOMPARE(qs(value->toDecimal().toString()), expected);
    }

    void doubleResults()
    {
        // These stay in double precision: a negative integer's factorial, non-integer powers and factorials,
        // the logarithms and exp, and the functions that work on truth values and integers.
        const auto check = [this](const char *input, double expected) {
            // Evaluated with no substitutions and no error object.
            const auto value = m_evaluator->evaluateString(input);
            QVERIFY(value);
            QVERIFY2(!value->isDecimal(), input);
            // A NaN expectation needs isnan, because NaN never compares equal to itself.
            if (std::isnan(expected))
                QVERIFY(std::isnan(value->toDouble()));
            else
                QCOMPARE(value->toDouble(), expected);
        };
        // 2.5! follows the gamma function, x! = Gamma(x+1), so it is Gamma(3.5).
        check("(-3)!", std::nan(""));
        check("2.5!", std::tgamma(3.5));
        check("ln(2)", std::log(2.0));
        check("exp(1)", std::exp(1.0));
        check("log(1000)", 3.0);
        check("log2(8)", 3.0);
        // 5 & 3 is 1 because 101 and 011 share only the lowest bit; comparisons give 1 for true.
        check("5 & 3", 1.0);
        check("max(1, 7, 3)", 7.0);
        check("3 < 4", 1.0);
    }

    void doublePowerConverted()
    {
        // A power to a non-integer is the double-precision pow, converted to a decimal.
        const auto value = m_evaluator->evaluateString("2**0.5");
        QVERIFY(value && value->isDecimal());
        // Exact equality with fromDouble of the library pow shows that no extra digits are
        // computed beyond the double.
        QCOMPARE(value->toDecimal(), EQDecimal::fromDouble(std::pow(2.0, 0.5)));
    }

    void constants()
    {
        const auto asin1 = m_evaluator->evaluateString("asin(1)");
        const auto pi2 = m_evaluator->evaluateString("pi_2");
        QVERIFY(asin1 && pi2);
        QCOMPARE(qs(asin1->toDecimal().toString()), qs(pi2->toDecimal().toString()));
        // asin(1) must print exactly as the pi_2 constant, and asin(-1) as its negation.
        QCOMPARE(qs(pi2->toDecimal().toString()), QString("1.5707963267948966192313216916397514421"));
        QCOMPARE(qs(m_evaluator->evaluateString("asin(-1)")->toDecimal().toString()),
            QString("-1.5707963267948966192313216916397514421"));
        const auto sqrt2 = m_evaluator->evaluateString("sqrt(2)")->toDecimal();
        // sqrt(2) only has to agree with the sqrt2 constant to 30 digits.
        QVERIFY(agrees(sqrt2, m_evaluator->evaluateString("sqrt2")->toDecimal(), 30));
    }

    void slowAndFastArctangent()
    {
        // At |x| = 1 the series converges slowly: two decimal places. Beyond 1 the half-angle path is
        // accurate to many more digits.
        const EQDecimal atan1 = m_evaluator->evaluateString("atan(1)")->toDecimal();
        const EQDecimal pi4 = m_evaluator->evaluateString("pi_4")->toDecimal();
        // The two bounds keep the gap between atan(1) and pi/4 between 0.001 and 0.01, so this
        // slot fails if convergence at 1 becomes either faster or slower.
        QVERIFY(absolute(EQDecimal::subtract(atan1, pi4)) < dec("0.01"));
        QVERIFY(absolute(EQDecimal::subtract(atan1, pi4)) > dec("0.001"));
        // atan(10) lies beyond 1, so it must match the reference to 35 digits.
        QVERIFY(agrees(m_evaluator->evaluateString("atan(10)")->toDecimal(),
            dec("1.47112767430373459185287557176173085185531"),
            35));
    }

    // Digit counts differ by function: sqrt and the circular functions reach 30 to 37 digits and
    // sinh 36, while cosh and tanh reach only 20 and 25, asinh and atanh only 8 and 7, and acosh
    // 15.
    void references_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("digits");
        // References to 42 digits; `digits` is what the fixed series reach.
        QTest::newRow("sin(1)") << "sin(1)"
                                << "0.841470984807896506652502321630298999622563" << 37;
        QTest::newRow("sin(100)") << "sin(100)"
                                  << "-0.506365641109758793656557610459785432065033" << 35;
        QTest::newRow("cos(1)") << "cos(1)"
                                << "0.54030230586813971740093660744297660373231" << 37;
        QTest::newRow("cos(-2.5)") << "cos(-2.5)"
                                   << "-0.801143615546933714833502790467351664428568" << 36;
        QTest::newRow("tan(1)") << "tan(1)"
                                << "1.55740772465490223050697480745836017308725" << 33;
        QTest::newRow("sec(1)") << "sec(1)"
                                << "1.8508157176809256179117532413986501934704" << 36;
        QTest::newRow("csc(1)") << "csc(1)"
                                << "1.18839510577812121626159945237455100352783" << 36;
        QTest::newRow("cotan(1)") << "cotan(1)"
                                  << "0.642092615934330703006419986594265620230278" << 33;
        QTest::newRow("atan(0.5)") << "atan(0.5)"
                                   << "0.463647609000806116214256231461214402028537" << 37;
        QTest::newRow("atan(-3)") << "atan(-3)"
                                  << "-1.24904577239825442582991707728109012307783" << 35;
        QTest::newRow("asin(0.5)") << "asin(0.5)"
                                   << "0.523598775598298873077107230546583814032862" << 30;
        QTest::newRow("acos(0.3)") << "acos(0.3)"
                                   << "1.26610367277949911125931873041222227514402" << 33;
        QTest::newRow("sinh(1)") << "sinh(1)"
                                 << "1.17520119364380145688238185059560081515572" << 36;
        QTest::newRow("cosh(1) to x^20") << "cosh(1)"
                                         << "1.54308063481524377847790562075706168260153" << 20;
        QTest::newRow("tanh(0.5)") << "tanh(0.5)"
                                   << "0.462117157260009758502318483643672548730289" << 25;
        QTest::newRow("asinh(0.5) to x^21") << "asinh(0.5)"
                                            << "0.481211825059603447497758913424368423135184" << 8;
        QTest::newRow("atanh(0.5) to x^19") << "atanh(0.5)"
                                            << "0.549306144334054845697622618461262852323745" << 7;
        QTest::newRow("acosh(2) in double") << "acosh(2)"
                                            << "1.31695789692481670862504634730796844402698" << 15;
        QTest::newRow("sqrt(2)") << "sqrt(2)"
                                 << "1.41421356237309504880168872420969807856967" << 37;
        QTest::newRow("sqrt(12345.678)") << "sqrt(12345.678)"
                                         << "111.111106555555462166662837722025988808181" << 37;
    }

    void references()
    {
        QFETCH(QString, input);
        QFETCH(QString, reference);
        QFETCH(int, digits);
        // Evaluated with no substitutions; only the decimal value is compared.
        const auto value = m_evaluator->evaluateString(ss(input));
        QVERIFY(value);
        // On failure the message shows the input and the decimal text it produced.
        QVERIFY2(agrees(value->toDecimal(), dec(ss(reference)), digits),
            qPrintable(input + " = " + qs(value->toDecimal().toString())));
    }

    void degrees()
    {
        // The mode change lasts only for this slot, since init replaces the evaluator.
        m_evaluator->setAngleMeasurementMode(EQAngleMeasurementMode::Degrees);
        QVERIFY(agrees(m_evaluator->evaluateString("sin(30)")->toDecimal(), dec("0.5"), 36));
        // sin(30°) also gives 0.5, so the ° mark and the degrees mode are not applied one on top
        // of the other.
        QVERIFY(agrees(m_evaluator->evaluateString("sin(30°)")->toDecimal(), dec("0.5"), 36));
        // Inverse functions answer in degrees, so asin(0.5) is 30.
        QVERIFY(agrees(m_evaluator->evaluateString("asin(0.5)")->toDecimal(), dec("30"), 29));
        // Unlike double precision, the hyperbolic functions convert degrees here too.
        QVERIFY(agrees(
            m_evaluator->evaluateString("sinh(180)")->toDecimal(), dec("11.5487393572577483779773343153884"), 30));
    }

    void sameArgumentRules()
    {
        EQError error;
        QVERIFY(!m_evaluator->evaluateString("sin(1,2)", {}, &error));
        // High precision keeps the evaluator's argument checks: a wrong count gives a message
        // naming the function.
        QCOMPARE(qs(error.message), QString("sin:variables:error: requires 1 argument"));
        EQError sum;
        QVERIFY(!m_evaluator->evaluateString("sum()", {}, &sum));
        // Functions taking a list still need at least one argument.
        QCOMPARE(qs(sum.message), QString("sum:variables:error: requires at least 1 argument"));
        EQError variable;
        QVERIFY(!m_evaluator->evaluateString("sqrt($x)", {}, &variable));
        // A variable with no substitution fails with code 14.
        QCOMPARE(variable.codeValue(), 14);
    }

    void switchingPrecision()
    {
        EQMathEvaluator evaluator;
        // A default evaluator computes in double, so even 0.1+0.2 comes back as a double.
        QVERIFY(!evaluator.evaluateString("0.1+0.2")->isDecimal());
        evaluator.setUsesHighPrecisionEvaluation(true);
        QVERIFY(evaluator.usesHighPrecisionEvaluation());
        QCOMPARE(qs(evaluator.evaluateString("0.1+0.2")->description()), QString("0.3"));
        evaluator.setUsesHighPrecisionEvaluation(false);
        // Switching off again restores the double sum with its binary rounding, not 0.3.
        QCOMPARE(evaluator.evaluateString("0.1+0.2")->toDouble(), 0.1 + 0.2);
    }

    void treesHoldDecimals()
    {
        // Folding and rewriting work on decimal nodes as on doubles.
        const auto tree = EQExpression::expressionFromString("$x*(0.1+0.2)+0");
        const auto rewritten
            = EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(tree, *m_evaluator);
        // The default rewriter folds 0.1+0.2 to 0.3 and drops the +0, leaving multiply($x,0.3).
        QCOMPARE(qs(rewritten->description()), QString("multiply($x,0.3)"));
        // The folded decimal node equals a node made from the double 0.3.
        QVERIFY(*rewritten->arguments()[1] == *EQExpression::numberExpressionWithNumber(0.3));
        // A decimal 2 and a double 2 make equal number nodes.
        QVERIFY(*EQExpression::numberExpressionWithNumber(EQNumber::fromDecimal(dec("2")))
            == *EQExpression::numberExpressionWithNumber(2.0));
        EQSubstitutions values {{"x", EQNumber(10.0)}};
        // Substituting x = 10 into the rewritten tree evaluates to exactly 3.
        QCOMPARE(qs(m_evaluator->evaluateExpression(rewritten, values, nullptr)->description()), QString("3"));
    }

private:
    // Recreated by init before every slot.
    std::unique_ptr<EQMathEvaluator> m_evaluator;
};

// Generates a main without a GUI application object; the moc include supplies the meta-object for
// the slots declared in this file.
QTEST_GUILESS_MAIN(TestPrecision)
#include "tst_eqprecision.moc"
