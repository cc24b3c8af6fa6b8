/*
 * Tests how the evaluator resolves names and reports failures: substitutions of numbers, strings
 * and expression trees, variable and function resolvers, registered functions and aliases,
 * simplification, the free string helpers, and switching operator sets. The tests fix the lookup
 * order, such as substitutions before the variable resolver and standard functions before resolved
 * ones. They also fix which error code survives when a nested step fails. Most tests build their
 * own evaluator, so registrations do not carry over between slots.
 */
#include "EQMathEvaluator.h"
#include "EngineTestSupport.h"

#include <QtTest>

using namespace eq;
using namespace enginetest;

namespace
{

// Builds a function that ignores its arguments, substitutions and evaluator and returns the fixed
// number, so a test can see which lookup won.
EQMathFunction constantFunction(double value)
{
    return [value](const std::vector<EQExpressionPtr> &, const EQSubstitutions &, EQMathEvaluator &, EQError *) {
        return EQExpression::numberExpressionWithNumber(value);
    };
}

} // namespace

class TestEvaluator : public QObject
{
    Q_OBJECT

private slots:
    void substitutions_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << "$x*2" << 8.0;
        // A string substitution is parsed and evaluated, so 1+1 times 3 gives 6; t holds $x+1 and
        // resolves x from the same table, giving 5.
        QTest::newRow("string") << "$s*3" << 6.0;
        QTest::newRow("expression") << "$e+1" << 7.0;
        QTest::newRow("string using another variable") << "$t" << 5.0;
        // A quoted name can contain a space and refers to the substitution with exactly that name.
        QTest::newRow("quoted name") << "'long name'+1" << 11.0;
    }

    void substitutions()
    {
        QFETCH(QString, input);
        QFETCH(double, expected);
        EQSubstitutions values {
            {"x", EQNumber(4.0)},
            {"s", std::string("1+1")},
            {"e", EQExpression::expressionFromString("2*3")},
            {"t", std::string("$x+1")},
            {"long name", EQNumber(10.0)},
        };
        EQError error;
        const auto value = EQMathEvaluator().evaluateString(ss(input), values, &error);
        QVERIFY2(value, error.message.c_str());
        QCOMPARE(value->toDouble(), expected);
    }

    void unresolvedVariable()
    {
        EQError error;
        EQSubstitutions values {{"x", EQSubstitutionValue()}}; // an empty value counts as missing
        QVERIFY(!EQMathEvaluator().evaluateString("$x*2", values, &error));
        // Code 14 goes with the unresolved-variable message, and the name without its $ is stored
        // in userInfo.
        QCOMPARE(error.codeValue(), 14);
        QCOMPARE(qs(error.message), QString("unable to resolve variable: $x"));
        QCOMPARE(qs(error.userInfo.at("com.quillon.eqmathparser.Variable")), QString("x"));
    }

    void variableResolver()
    {
        EQMathEvaluator evaluator;
        // The resolver supplies y only when the substitutions lack it: alone, $y*2 gives 6, but
        // once y = 1 is supplied the substitution wins and gives 2.
        evaluator.setVariableResolver([](const std::string &name) -> std::optional<EQNumber> {
            return name == "y" ? std::optional<EQNumber>(3.0) : std::nullopt;
        });
        QCOMPARE(evaluator.evaluateString("$y*2")->toDouble(), 6.0);
        EQSubstitutions values {{"y", EQNumber(1.0)}};
        QCOMPARE(evaluator.evaluateString("$y*2", values)->toDouble(), 2.0);
    }

    void innerErrorWins()
    {
        // A substitution string that fails to parse reports its own error, not code 14.
        EQError error;
        EQSubstitutions values {{"x", std::string("1+")}};
        QVERIFY(!EQMathEvaluator().evaluateString("$x", values, &error));
        // 10 is the same code the string helper reports for the incomplete text 1+.
        QCOMPARE(error.codeValue(), 10);
        // A registered function that fails reports its error, not code 16.
        EQMathEvaluator evaluator;
        evaluator.registerFunction(
            [](const std::vector<EQExpressionPtr> &arguments,
                const EQSubstitutions &s,
                EQMathEvaluator &e,
                EQError *err) -> EQExpressionPtr {
                // echo evaluates its first argument with the caller's substitutions and error
                // pointer, so the argument-count error from add(1), code 17, reaches the caller
                // unchanged.
                const auto v = e.evaluateExpression(arguments.at(0), s, err);
                return v ? EQExpression::numberExpressionWithNumber(*v) : nullptr;
            },
            "echo");
        EQError inner;
        QVERIFY(!evaluator.evaluateString("echo(add(1))", {}, &inner));
        QCOMPARE(inner.codeValue(), 17);
        // A function that returns nothing and no error: code 16.
        evaluator.registerFunction(
            [](const std::vector<EQExpressionPtr> &, const EQSubstitutions &, EQMathEvaluator &, EQError *) {
                return EQExpressionPtr();
            },
            "nothing");
        EQError none;
        QVERIFY(!evaluator.evaluateString("nothing()", {}, &none));
        QCOMPARE(none.codeValue(), 16);
        QCOMPARE(qs(none.message), QString("invalid return type from nothing function"));
    }

    void functionResolution()
    {
        EQMathEvaluator evaluator;
        EQError error;
        QVERIFY(!evaluator.evaluateString("foo(1)", {}, &error));
        // Code 15 goes with the unresolved-function message, and the bare name is stored in
        // userInfo.
        QCOMPARE(error.codeValue(), 15);
        QCOMPARE(qs(error.message), QString("unable to resolve function: foo"));
        QCOMPARE(qs(error.userInfo.at("com.quillon.eqmathparser.Function")), QString("foo"));

        // The resolver receives any unknown name, here FOO, and the function it returns is used
        // for the call.
        evaluator.setFunctionResolver([](const std::string &) { return constantFunction(42); });
        QCOMPARE(evaluator.evaluateString("FOO(1)")->toDouble(), 42.0);
        // Standard functions always win over the resolver.
        QCOMPARE(evaluator.evaluateString("abs(-1)")->toDouble(), 1.0);
        // A resolver that has nothing for a name leaves code 15.
        evaluator.setFunctionResolver([](const std::string &) { return EQMathFunction(); });
        EQError again;
        QVERIFY(!evaluator.evaluateString("foo(1)", {}, &again));
        QCOMPARE(again.codeValue(), 15);
    }

    void functionsAsVariables()
    {
        EQMathEvaluator evaluator;
        // With this on, a bare identifier like foo is looked up as a variable, in the
        // substitutions and, as bar shows, through the variable resolver.
        evaluator.setResolvesFunctionsAsVariables(true);
        EQSubstitutions values {{"foo", EQNumber(7.0)}};
        QCOMPARE(evaluator.evaluateString("foo", values)->toDouble(), 7.0);
        evaluator.setVariableResolver([](const std::string &name) -> std::optional<EQNumber> {
            return name == "bar" ? std::optional<EQNumber>(9.0) : std::nullopt;
        });
        QCOMPARE(evaluator.evaluateString("bar+1")->toDouble(), 10.0);
        // A registered function comes before the variable of the same name.
        evaluator.registerFunction(constantFunction(1), "foo");
        QCOMPARE(evaluator.evaluateString("foo", values)->toDouble(), 1.0);
    }

    void registration()
    {
        EQMathEvaluator evaluator;
        // Registration refuses standard names and existing names regardless of case: SIN clashes
        // with sin, and double with Double. Names are stored in lower case, and the listing is
        // sorted and includes standard functions and aliases such as avg.
        QVERIFY(!evaluator.registerFunction(constantFunction(1), "SIN"));
        QVERIFY(evaluator.registerFunction(constantFunction(2), "Double"));
        QVERIFY(!evaluator.registerFunction(constantFunction(3), "double"));
        QCOMPARE(evaluator.evaluateString("DOUBLE()")->toDouble(), 2.0);
        const auto names = evaluator.registeredFunctions();
        QVERIFY(std::is_sorted(names.begin(), names.end()));
        QVERIFY(std::find(names.begin(), names.end(), "double") != names.end());
        QVERIFY(std::find(names.begin(), names.end(), "sin") != names.end());
        QVERIFY(std::find(names.begin(), names.end(), "avg") != names.end());
        // Unregistering also ignores case, and afterwards the call fails.
        evaluator.unregisterFunctionWithName("DOUBLE");
        QVERIFY(!evaluator.evaluateString("double()"));
    }

    void aliases_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("expected");
        QTest::newRow("avg") << "avg(2,4)" << 3.0;
        QTest::newRow("mean") << "mean(2,4)" << 3.0;
        // Greek letters name the constants pi, tau and phi, and tau_2 equals pi.
        QTest::newRow("pi letter") << "π" << 3.141592653589793;
        QTest::newRow("tau letter") << "τ" << 6.283185307179586;
        QTest::newRow("phi letter") << "ϕ" << 1.618033988749895;
        QTest::newRow("tau_2") << "tau_2" << 3.141592653589793;
        QTest::newRow("modulo") << "modulo(7,4)" << 3.0;
        QTest::newRow("chord") << "chord(0)" << 0.0;
        QTest::newRow("vers") << "vers(0)" << 0.0;
    }

    void aliases()
    {
        QFETCH(QString, input);
        QFETCH(double, expected);
        EQError error;
        const auto value = EQMathEvaluator().evaluateString(ss(input), {}, &error);
        QVERIFY2(value, error.message.c_str());
        QCOMPARE(value->toDouble(), expected);
    }

    void aliasManagement()
    {
        EQMathEvaluator evaluator;
        // An alias cannot shadow a standard name or an existing alias, whatever the case; a new
        // alias is matched without case and calls its target.
        QVERIFY(!evaluator.addAlias("sin", "cos"));
        QVERIFY(!evaluator.addAlias("AVG", "sum"));
        QVERIFY(evaluator.addAlias("Plus", "add"));
        QCOMPARE(evaluator.evaluateString("plus(1,2)")->toDouble(), 3.0);
        EQError error;
        QVERIFY(!evaluator.evaluateString("plus(1)", {}, &error));
        // Errors from an alias call are reported under the target's name, add, not plus.
        QCOMPARE(qs(error.message), QString("add:variables:error: requires 2 arguments"));
        evaluator.removeAlias("PLUS");
        QVERIFY(!evaluator.evaluateString("plus(1,2)"));
    }

    void simplification()
    {
        const auto tree = EQExpression::expressionFromString("$x + 2*3");
        // Constant subtrees fold to numbers while the variable stays, so $x + 2*3 becomes
        // add($x,6).
        QCOMPARE(qs(tree->simplifiedExpression()->description()), QString("add($x,6)"));
        const auto constant = EQExpression::expressionFromString("2*3")->simplifiedExpression();
        QCOMPARE(constant->expressionType(), EQExpressionType::Number);
        QCOMPARE(constant->number().toDouble(), 6.0);
        EQError error;
        const auto unknown = EQExpression::expressionFromString("y()");
        // Without an evaluator the unknown function y still fails with code 15; without an error
        // pointer the failure is logged instead and the result is null.
        unknown->simplifiedExpressionWithEvaluator(nullptr, &error);
        QCOMPARE(error.codeValue(), 15);
        LogCapture log;
        QVERIFY(!unknown->simplifiedExpression());
        QCOMPARE(log.lines, QStringList {"error: unable to resolve function: y"});
        // Leaves come back as they are.
        const auto variable = EQExpression::variableExpressionWithVariable("v");
        // The very same pointer comes back, not a copy.
        QCOMPARE(variable->simplifiedExpression(), variable);
    }

    void simplificationKeepsPercentContext()
    {
        EQMathEvaluator evaluator;
        // Folding (5+5)% on its own would give 0.1 and a sum of 200.1, as percent(10)+200 does in
        // the function tests. The result 220 shows the percent is still taken of 200 inside the
        // addition.
        const auto tree = parse("200+(5+5)%", nullptr, calculatorOperatorSet());
        const auto simplified = tree->simplifiedExpressionWithEvaluator(&evaluator, nullptr);
        QCOMPARE(simplified->number().toDouble(), 220.0);
    }

    void stringConveniences()
    {
        QCOMPARE(numberByEvaluatingString("2+3")->toDouble(), 5.0);
        EQSubstitutions values {{"x", EQNumber(4.0)}};
        QCOMPARE(numberByEvaluatingStringWithSubstitutions("$x*2", values)->toDouble(), 8.0);
        EQError error;
        QVERIFY(!numberByEvaluatingStringWithSubstitutions("1+", {}, &error));
        QCOMPARE(error.codeValue(), 10);
        // With no error pointer the helper logs the failure with an error: prefix and returns
        // null.
        LogCapture log;
        QVERIFY(!numberByEvaluatingString("$nothing"));
        QCOMPARE(log.lines, QStringList {"error: unable to resolve variable: $nothing"});
        // defaultMathEvaluator and sharedMathEvaluator return the same object.
        QCOMPARE(&EQMathEvaluator::defaultMathEvaluator(), &EQMathEvaluator::sharedMathEvaluator());
    }

    void evaluatorOperatorSet()
    {
        EQMathEvaluator evaluator;
        QCOMPARE(evaluator.evaluateString("7%4")->toDouble(), 3.0); // modulo
        evaluator.setOperatorSet(calculatorOperatorSet());
        // So 7%4 is 0.07 × 4 = 0.28, and 50+10% adds 10% of 50, giving 55.
        QCOMPARE(evaluator.evaluateString("7%4")->toDouble(), 0.07 * 4); // percent, then times 4
        QCOMPARE(evaluator.evaluateString("50+10%")->toDouble(), 55.0);
    }
};

QTEST_GUILESS_MAIN(TestEvaluator)
#include "tst_eqevaluator.moc"
