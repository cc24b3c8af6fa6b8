#include "EQExpressionRewriter.h"
#include "EQMathEvaluator.h"
#include "EngineTestSupport.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>

using namespace eq;
using namespace enginetest;

namespace
{

const QString kTooDeep = QStringLiteral("expression nested too deeply: more than 256 levels");

std::string repeat(const std::string &piece, size_t times, const std::string &separator = {})
{
    std::string out;
    out.reserve((piece.size() + separator.size()) * times);
    for (size_t i = 0; i < times; ++i) {
        if (i)
            out += separator;
        out += piece;
    }
    return out;
}

// Tokenize, parse, rewrite and evaluate as the calculator does; returns the error code, 0 for a value.
int runAll(const std::string &input, bool calculator, bool highPrecision)
{
    EQMathEvaluator evaluator;
    evaluator.setUsesHighPrecisionEvaluation(highPrecision);
    EQError error;
    auto tokenizer
        = EQMathStringTokenizer::tokenizerWithString(input, &error, calculator ? calculatorOperatorSet() : nullptr);
    if (!tokenizer)
        return error.codeValue();
    auto parser = EQParser::parserWithTokenizer(std::move(tokenizer), &error);
    EQExpressionPtr tree = parser->parsedExpressionWithError(&error);
    if (!tree)
        return error.codeValue();
    tree = EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(tree, evaluator);
    return evaluator.evaluateExpression(*tree, {}, &error) ? 0 : error.codeValue();
}

} // namespace

class TestRobustness : public QObject
{
    Q_OBJECT

private slots:
    void nestingLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::string>("input");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("256 brackets") << "" << repeat("(", 255) + "1" + repeat(")", 255) << true;
        QTest::newRow("100000 brackets") << "" << repeat("(", 100000) + "1" + repeat(")", 100000) << false;
        QTest::newRow("100000 open brackets") << "" << repeat("(", 100000) << false;
        QTest::newRow("100000 calls") << "" << repeat("f(", 100000) + repeat(")", 100000) << false;
        QTest::newRow("100000 negations") << "" << repeat("-", 100000) + "1" << false;
        QTest::newRow("200 term sum") << "" << repeat("1", 200, "+") << true;
        QTest::newRow("300000 term sum") << "" << repeat("1", 300000, "+") << true;
        QTest::newRow("100000 term power chain") << "" << repeat("2", 100000, "**") << true; // left-associative
        QTest::newRow("300 level power tower") << ""
                                               << "2**(" + repeat("2**(", 299) + "2" + repeat(")", 300) << false;
        QTest::newRow("100000 factorials") << ""
                                           << "3" + repeat("!", 100000) << false;
    }

    void nestingLimit()
    {
        QFETCH(std::string, input);
        QFETCH(bool, accepted);
        EQError error;
        const auto tree = EQExpression::expressionFromString(input, &error);
        QCOMPARE(bool(tree), accepted);
        if (!accepted) {
            QCOMPARE(error.codeValue(), 1);
            QCOMPARE(qs(error.message), kTooDeep);
        }
    }

    void wideButShallowInputIsFast()
    {
        // A megabyte of products: each reduction is shallow, and choosing operators stays cheap.
        const std::string input = repeat("1*1", 150000, "+");
        QVERIFY(input.size() > 500000);
        EQError error;
        const auto sum = EQExpression::expressionFromString(input, &error);
        QVERIFY(sum);
        QCOMPARE(EQMathEvaluator().evaluateExpression(sum, {}, &error)->toDouble(), 150000.0);
        const std::string flat = "max(" + repeat("1*2", 200000, ",") + ")";
        const auto tree = EQExpression::expressionFromString(flat, &error);
        QVERIFY(tree);
        QCOMPARE(EQMathEvaluator().evaluateExpression(tree, {}, &error)->toDouble(), 2.0);
    }

    void longChains_data()
    {
        // A sum of many prices, as the calculator evaluates it: the operator chain is a left-deep tree, which
        // every stage walks in a loop.
        QTest::addColumn<int>("terms");
        QTest::addColumn<bool>("highPrecision");
        QTest::addColumn<bool>("rewrite");
        for (const int terms : {300, 10000, 100000}) {
            for (const bool high : {false, true}) {
                for (const bool rewrite : {false, true}) {
                    const QByteArray name = QByteArray::number(terms) + " terms" + (high ? ", high precision" : "")
                        + (rewrite ? ", rewritten" : "");
                    QTest::newRow(name.constData()) << terms << high << rewrite;
                }
            }
        }
    }

    void longChains()
    {
        QFETCH(int, terms);
        QFETCH(bool, highPrecision);
        QFETCH(bool, rewrite);
        EQMathEvaluator evaluator;
        evaluator.setUsesHighPrecisionEvaluation(highPrecision);
        const auto check = [&](const std::string &input, const EQSubstitutions &values, double expected, int depth) {
            EQError error;
            EQExpressionPtr tree = parse(QString::fromStdString(input), &error, calculatorOperatorSet());
            QVERIFY2(tree, error.message.c_str());
            QCOMPARE(tree->depth(), depth); // a chain is as shallow as one of its links
            if (rewrite)
                tree = EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(tree, evaluator);
            const auto value = evaluator.evaluateExpression(tree, values, &error);
            QVERIFY2(value, error.message.c_str());
            QCOMPARE(value->toDouble(), expected);
            QCOMPARE(value->isDecimal(), highPrecision);
        };
        // Constant: the rewriter folds it to one number. 1.25 and every partial sum are exact in binary too.
        check(repeat("1.25", size_t(terms), "+"), {}, 1.25 * terms, 2);
        // With a variable at the start nothing folds, and every rule walks the whole chain.
        check("$x+" + repeat("2", size_t(terms - 1), "+"), {{"x", EQNumber(1.0)}}, 2.0 * terms - 1, 2);
        // Mixed operators and percent signs: 100 × 1.01 … and back down.
        const std::string mixed = "100" + repeat("+1%", 50) + repeat("-0.5*2+1", size_t(terms / 3));
        check(mixed, {}, EQMathEvaluator().evaluateString("100" + repeat("*1.01", 50), {}, nullptr)->toDouble(), 3);
    }

    void longChainsAsTrees()
    {
        // Copy, equality, description, archiving and destruction of a chain built through the API.
        constexpr int kLinks = 100000;
        EQExpressionPtr chain = EQExpression::variableExpressionWithVariable("x");
        for (int i = 0; i < kLinks; ++i)
            chain = EQExpression::functionExpressionWithFunction(
                i % 2 ? "subtract" : "add", {chain, EQExpression::numberExpressionWithNumber(double(i % 7))});
        QVERIFY(chain);
        const EQExpressionPtr copy = chain->copy();
        QVERIFY(*copy == *chain);
        QVERIFY(copy->hash() == chain->hash());
        const std::string text = chain->description();
        QVERIFY(text.starts_with("subtract(add(subtract(") && text.ends_with(",1),2),3),4)"));
        QCOMPARE(std::count(text.begin(), text.end(), '('), std::ptrdiff_t(kLinks));
        const auto decoded = EQExpression::expressionFromArchivedText(chain->archivedText());
        QVERIFY(decoded);
        QVERIFY(*decoded == *chain);
        // One link apart in the middle: unequal.
        EQExpressionPtr other = EQExpression::variableExpressionWithVariable("x");
        for (int i = 0; i < kLinks; ++i)
            other = EQExpression::functionExpressionWithFunction(i % 2 || i == kLinks / 2 ? "subtract" : "add",
                {other, EQExpression::numberExpressionWithNumber(double(i % 7))});
        QVERIFY(!(*other == *chain));
        // A chain of a function that is not evaluated in a loop (its arguments go to the function itself) ends
        // in the evaluation depth limit, not a stack overflow.
        EQMathEvaluator evaluator;
        evaluator.registerFunction(
            [](const std::vector<EQExpressionPtr> &arguments,
                const EQSubstitutions &values,
                EQMathEvaluator &e,
                EQError *error) -> EQExpressionPtr {
                const auto a = e.evaluateExpression(arguments[0], values, error);
                return a ? EQExpression::numberExpressionWithNumber(*a) : nullptr;
            },
            "first");
        EQExpressionPtr firsts = EQExpression::numberExpressionWithNumber(1.0);
        for (int i = 0; i < kLinks; ++i)
            firsts = EQExpression::functionExpressionWithFunction(
                "first", {firsts, EQExpression::numberExpressionWithNumber(2.0)});
        EQError error;
        QVERIFY(!evaluator.evaluateExpression(firsts, {}, &error));
        QCOMPARE(error.codeValue(), 1);
        QCOMPARE(qs(error.message), QString("evaluation nested too deeply: more than 1024 levels"));
    }

    void deepTreesFromTheApi()
    {
        // No tree can be built deeper than the limit, so no recursion over trees (copy, equality,
        // destruction) goes deeper either.
        EQExpressionPtr tree = EQExpression::numberExpressionWithNumber(1.0);
        EQError error;
        for (int i = 1; i < kEQMaxNestingDepth; ++i)
            tree = EQExpression::functionExpressionWithFunction("negate", {tree}, &error);
        QVERIFY(tree);
        QCOMPARE(tree->depth(), kEQMaxNestingDepth);
        QVERIFY(!EQExpression::functionExpressionWithFunction("negate", {tree}, &error));
        QCOMPARE(qs(error.message), kTooDeep);
        QVERIFY(*tree->copy() == *tree);
        QCOMPARE(EQMathEvaluator().evaluateExpression(tree, {}, nullptr)->toDouble(), -1.0);
        // Degree conversion adds no level.
        EQMathEvaluator degrees;
        degrees.setAngleMeasurementMode(EQAngleMeasurementMode::Degrees);
        EQExpressionPtr sine = EQExpression::numberExpressionWithNumber(0.0);
        for (int i = 1; i < kEQMaxNestingDepth; ++i)
            sine = EQExpression::functionExpressionWithFunction("sin", {sine});
        QCOMPARE(degrees.evaluateExpression(sine, {}, nullptr)->toDouble(), 0.0);
    }

    void percentChains()
    {
        // Each percent sign takes the running total as its base: evaluating, folding and rewriting such a chain
        // must take linear time, not evaluate the left part again at every level.
        std::string chain = "1";
        for (int i = 0; i < 200; ++i)
            chain += "+1%";
        const auto tree = parse(QString::fromStdString(chain), nullptr, calculatorOperatorSet());
        QVERIFY(tree);
        const double expected = std::pow(1.01, 200);
        for (const bool high : {false, true}) {
            EQMathEvaluator evaluator;
            evaluator.setUsesHighPrecisionEvaluation(high);
            QVERIFY(std::fabs(evaluator.evaluateExpression(tree, {}, nullptr)->toDouble() / expected - 1) < 1e-12);
            const auto folded
                = EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(tree, evaluator);
            QCOMPARE(folded->expressionType(), EQExpressionType::Number);
            QVERIFY(std::fabs(folded->number().toDouble() / expected - 1) < 1e-12);
        }
    }

    void runawayEvaluation()
    {
        // A substitution that refers to itself, and aliases that call each other, end with an error.
        EQError error;
        EQSubstitutions values {{"x", std::string("$x+1")}};
        QVERIFY(!EQMathEvaluator().evaluateString("$x", values, &error));
        QCOMPARE(error.codeValue(), 1);
        QCOMPARE(qs(error.message), QString("evaluation nested too deeply: more than 1024 levels"));
        EQMathEvaluator evaluator;
        evaluator.addAlias("ping", "pong");
        evaluator.addAlias("pong", "ping");
        EQError loop;
        QVERIFY(!evaluator.evaluateString("ping(1)", {}, &loop));
        QCOMPARE(loop.codeValue(), 1);
    }

    void hugeNumbers()
    {
        const std::string digits(10000, '9');
        const auto value = numberByEvaluatingString(digits);
        QVERIFY(value);
        QVERIFY(std::isinf(value->toDouble()));
        QCOMPARE(numberByEvaluatingString("0." + std::string(10000, '0') + "1")->toDouble(), 0.0);
        QCOMPARE(numberByEvaluatingString("1e99999999999999999999")->toDouble(), HUGE_VAL);
        QCOMPARE(numberByEvaluatingString("1e-99999999999999999999")->toDouble(), 0.0);
        QCOMPARE(
            numberByEvaluatingString("123456789012345678901234567890")->toDouble(), 123456789012345678901234567890.0);
    }

    void garbage()
    {
        // Random bytes and random mixes of the engine's own symbols, in double and in high precision: every
        // input ends in a value or an error.
        std::mt19937 generator(12345);
        const std::vector<std::string> pieces = {"(",
            ")",
            "-",
            "−",
            "+",
            "*",
            "**",
            "/",
            "%",
            "!",
            ",",
            "1",
            "0.5",
            "2e3",
            "0x",
            "0xf",
            "π",
            "τ",
            "ϕ",
            "√",
            "×",
            "÷",
            "$",
            "'",
            "\"",
            "\\",
            "sin",
            "f",
            "random",
            "°",
            " ",
            "&&",
            "<<",
            "e",
            ".",
            "\xff",
            "\xe2\x88",
            "abs(",
            "max(",
            "nthroot(",
            "x",
            "$x",
            "!",
            "~"};
        std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
        std::uniform_int_distribution<int> length(0, 24);
        std::uniform_int_distribution<int> byte(0, 255);
        int values = 0;
        for (int round = 0; round < 3000; ++round) {
            std::string input;
            const int n = length(generator);
            for (int i = 0; i < n; ++i)
                input += round % 3 == 0 ? std::string(1, char(byte(generator))) : pieces[pick(generator)];
            values += runAll(input, round % 2 == 0, round % 4 < 2) == 0;
        }
        QVERIFY(values > 0); // some of them are valid expressions
    }
};

QTEST_GUILESS_MAIN(TestRobustness)
#include "tst_eqrobustness.moc"
