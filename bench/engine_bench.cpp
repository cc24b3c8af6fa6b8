// The engine per calculator key press, against two expression parsers from Debian measured in the same run:
// muparser and fparser. For each typical expression:
//   FullPath     tokenize, parse, rewrite and evaluate, as the calculator does on every key press;
//   Evaluate     evaluation of an already parsed tree;
//   MuParser     muparser's parse + evaluate (SetExpr, Eval), the parser object kept between runs;
//   FParser      fparser's parse + evaluate (Parse, Eval), likewise.
// The peers read the same expressions in their own syntax ("^" for power, the percent written out).
// After the run a table gives FullPath's time as a ratio of each peer's.
//
// `engine_bench --keypresses=N [--case=K]` skips the benchmarks and runs the full path N times for each
// expression (or expression K only) inside runKeyPresses(), for an instruction count per key press:
//   valgrind --tool=callgrind --toggle-collect='*runKeyPresses*' engine_bench --keypresses=1000 --case=0
#include "EQExpressionRewriter.h"
#include "EQMathEvaluator.h"
#include "EQParser.h"

#include <benchmark/benchmark.h>
#include <fparser.hh>
#include <muParser.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct Case {
    const char *name;
    std::string ours;
    std::string peer;
};

std::string fortyTermSum()
{
    std::string sum;
    for (int i = 1; i <= 40; ++i) {
        if (i > 1)
            sum += '+';
        sum += std::to_string(i);
    }
    return sum;
}

const std::vector<Case> &cases()
{
    static const std::vector<Case> list = {
        {"arithmetic", "12+3*(4-1)/7", "12+3*(4-1)/7"},
        {"power", "(2)**(10)", "(2)^(10)"},
        {"percent", "50+10%", "50+50*10/100"},
        {"nthroot", "nthroot((8),(3))*2", "(8)^(1/(3))*2"},
        {"trigonometry", "sin(30)+cos(60)", "sin(30)+cos(60)"},
        {"sum40", fortyTermSum(), fortyTermSum()},
    };
    return list;
}

// The calculator's configuration: "%" is percent, "**" groups to the right, unknown functions give 42.
struct Calculator {
    eq::EQMathOperatorSetPtr operatorSet;
    eq::EQMathEvaluator evaluator;

    Calculator() : operatorSet(std::make_shared<eq::EQMathOperatorSet>())
    {
        operatorSet->setInterpretsPercentSignAsModulo(false);
        operatorSet->operatorForFunction("pow")->setAssociativity(eq::EQOperatorAssociativity::Right);
        evaluator.setOperatorSet(operatorSet);
        evaluator.setFunctionResolver([](const std::string &) -> eq::EQMathFunction {
            return [](const std::vector<eq::EQExpressionPtr> &,
                       const eq::EQSubstitutions &,
                       eq::EQMathEvaluator &,
                       eq::EQError *) { return eq::EQExpression::numberExpressionWithNumber(42.0); };
        });
    }

    eq::EQExpressionPtr parse(const std::string &text)
    {
        eq::EQError error;
        std::shared_ptr<eq::EQMathStringTokenizer> tokenizer
            = eq::EQMathStringTokenizer::tokenizerWithString(text, &error, operatorSet);
        if (!tokenizer)
            return nullptr;
        return eq::EQParser::parserWithTokenizer(tokenizer, &error)->parsedExpressionWithError(&error);
    }

    double keyPress(const std::string &text)
    {
        eq::EQExpressionPtr tree = parse(text);
        if (!tree)
            return 0;
        tree = eq::EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(tree, evaluator);
        eq::EQError error;
        const auto value = evaluator.evaluateExpression(*tree, eq::EQMathEvaluator::noSubstitutions(), &error);
        return value ? value->toDouble() : 0;
    }
};

Calculator &calculator()
{
    static Calculator c;
    return c;
}

void FullPath(benchmark::State &state)
{
    const Case &c = cases()[size_t(state.range(0))];
    Calculator &calc = calculator();
    for (auto _ : state)
        benchmark::DoNotOptimize(calc.keyPress(c.ours));
    state.SetLabel(c.name);
}

void Evaluate(benchmark::State &state)
{
    const Case &c = cases()[size_t(state.range(0))];
    Calculator &calc = calculator();
    const eq::EQExpressionPtr tree = calc.parse(c.ours);
    for (auto _ : state) {
        eq::EQError error;
        benchmark::DoNotOptimize(
            calc.evaluator.evaluateExpression(*tree, eq::EQMathEvaluator::noSubstitutions(), &error));
    }
    state.SetLabel(c.name);
}

void MuParser(benchmark::State &state)
{
    const Case &c = cases()[size_t(state.range(0))];
    mu::Parser parser;
    for (auto _ : state) {
        parser.SetExpr(c.peer);
        benchmark::DoNotOptimize(parser.Eval());
    }
    state.SetLabel(c.name);
}

void FParser(benchmark::State &state)
{
    const Case &c = cases()[size_t(state.range(0))];
    FunctionParser parser;
    for (auto _ : state) {
        parser.Parse(c.peer, "");
        benchmark::DoNotOptimize(parser.Eval(nullptr));
    }
    state.SetLabel(c.name);
}

void registerBenchmarks()
{
    const int count = int(cases().size());
    benchmark::RegisterBenchmark("FullPath", FullPath)->DenseRange(0, count - 1);
    benchmark::RegisterBenchmark("Evaluate", Evaluate)->DenseRange(0, count - 1);
    benchmark::RegisterBenchmark("MuParser", MuParser)->DenseRange(0, count - 1);
    benchmark::RegisterBenchmark("FParser", FParser)->DenseRange(0, count - 1);
}

// Prints the console report, then FullPath as a ratio of each peer per expression.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            m_times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-14s %12s %12s %12s %12s %10s %10s\n",
            "expression",
            "full path",
            "evaluate",
            "muparser",
            "fparser",
            "/muparser",
            "/fparser");
        for (size_t i = 0; i < cases().size(); ++i) {
            const std::string suffix = "/" + std::to_string(i);
            const double ours = m_times["FullPath" + suffix];
            const double evaluate = m_times["Evaluate" + suffix];
            const double mu = m_times["MuParser" + suffix];
            const double fp = m_times["FParser" + suffix];
            if (ours == 0 || mu == 0 || fp == 0)
                continue;
            std::printf("%-14s %10.0fns %10.0fns %10.0fns %10.0fns %10.3f %10.3f\n",
                cases()[i].name,
                ours,
                evaluate,
                mu,
                fp,
                ours / mu,
                ours / fp);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

// Kept out of line so that callgrind can count inside it alone.
extern "C" __attribute__((noinline)) double runKeyPresses(int count, int only)
{
    double total = 0;
    for (int i = 0; i < count; ++i) {
        for (size_t k = 0; k < cases().size(); ++k) {
            if (only < 0 || size_t(only) == k)
                total += calculator().keyPress(cases()[k].ours);
        }
    }
    return total;
}

int main(int argc, char **argv)
{
    int keyPresses = 0;
    int only = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--keypresses=", 13) == 0)
            keyPresses = std::atoi(argv[i] + 13);
        else if (std::strncmp(argv[i], "--case=", 7) == 0)
            only = std::atoi(argv[i] + 7);
    }
    if (keyPresses > 0) {
        calculator().keyPress("1+1"); // build the shared objects outside the counted function
        const double total = runKeyPresses(keyPresses, only);
        std::printf("%d key presses of %s (checksum %g)\n",
            keyPresses,
            only < 0 ? "every expression" : cases()[size_t(only)].name,
            total);
        return 0;
    }
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
