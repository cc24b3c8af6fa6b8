// What a key press costs end to end (state machine, translation, engine, result formatting) while a 20-key sum
// is typed, beside one full-path engine evaluation (tokenize, parse, rewrite, evaluate) of the whole sum, in the
// same run. Goal: a key press costs at most 3 engine evaluations. Also the result formatting alone, which reuses
// the ICU formatter built for the locale.
#include "QXCalculator.h"
#include "QXCalculatorDisplay.h"
#include "QXCalculatorEnum.h"
#include "QXCalculatorUtility.h"
#include "QXExpression.h"

#include "EQExpressionRewriter.h"
#include "EQMathEvaluator.h"
#include "EQMathStringTokenizer.h"
#include "EQParser.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// 20 keys: 12 + 34 + 56 + 78 + 90 + 12 + 34.
const QString kSum = QStringLiteral("12 + 34 + 56 + 78 + 90 + 12 + 34");
const std::string kEngineSum = "12+34+56+78+90+12+34";

QList<int32_t> sumKeys()
{
    const auto keys = QXCalculatorKeys::parseSequence(kSum);
    if (!keys || keys->size() != 20)
        std::abort();
    return *keys;
}

void BM_KeyPressWhileTypingSum(benchmark::State &state)
{
    QXExpression::setLocale(QStringLiteral("en_US"));
    const QList<int32_t> keys = sumKeys();
    QXCalculatorDisplay display;
    QXCalculator calculator;
    calculator.setDelegate(&display);
    calculator.setAngleMeasurementMode(false);
    calculator.setMaxInputLength(13);
    calculator.setMaxOutputLength(13);
    for (auto _ : state) {
        // The all clear that starts each round is counted against the 20 keys.
        calculator.operateByKey(int32_t(QXCalculatorEnum::AllClear));
        for (const int32_t key : keys)
            calculator.operateByKey(key);
        benchmark::DoNotOptimize(display.result);
    }
    if (display.expression != QStringLiteral("12 + 34 + 56 + 78 + 90 + 12 + 34"))
        state.SkipWithError("the keys did not type the sum");
    state.counters["key_press"] = benchmark::Counter(
        double(state.iterations()) * keys.size(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeyPressWhileTypingSum)->Unit(benchmark::kMicrosecond);

void BM_EngineFullPathOfTheSum(benchmark::State &state)
{
    // The calculator's evaluator, configured as the calculator configures it.
    QXCalculatorUtility configuresTheOperatorSet;
    eq::EQMathEvaluator evaluator;
    evaluator.setAngleMeasurementMode(eq::EQAngleMeasurementMode::Degrees);
    for (auto _ : state) {
        eq::EQError error;
        std::shared_ptr<eq::EQMathStringTokenizer> tokenizer
            = eq::EQMathStringTokenizer::tokenizerWithString(kEngineSum, &error);
        auto parser = eq::EQParser::parserWithTokenizer(tokenizer, &error);
        auto parsed = parser->parsedExpressionWithError(&error);
        auto rewritten = eq::EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(parsed, evaluator);
        auto value = evaluator.evaluateExpression(rewritten, eq::EQMathEvaluator::noSubstitutions(), &error);
        if (!value || value->toDouble() != 316.0)
            state.SkipWithError("the engine did not evaluate the sum");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_EngineFullPathOfTheSum)->Unit(benchmark::kMicrosecond);

void BM_TranslateAndEvaluateTheSum(benchmark::State &state)
{
    QXExpression::setLocale(QStringLiteral("en_US"));
    QXCalculatorUtility utility;
    for (auto _ : state)
        benchmark::DoNotOptimize(utility.calculateExpression(kSum));
}
BENCHMARK(BM_TranslateAndEvaluateTheSum)->Unit(benchmark::kMicrosecond);

void BM_TranslateTheSum(benchmark::State &state)
{
    QXExpression::setLocale(QStringLiteral("en_US"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QXCalculatorUtility::translateExpression(kSum));
}
BENCHMARK(BM_TranslateTheSum);

void BM_FormatCalculateResult(benchmark::State &state)
{
    QXExpression::setLocale(QStringLiteral("de_DE"));
    double value = 1234.5678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QXExpression::formatCalculateResult(value, -1, 13));
        value += 1.0;
    }
}
BENCHMARK(BM_FormatCalculateResult);

} // namespace

BENCHMARK_MAIN();
