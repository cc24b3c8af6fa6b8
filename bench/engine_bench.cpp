// The engine per calculator key press, against two expression parsers from Debian measured in the same run:
// muparser and fparser. For each typical expression:
//   FullPath     tokenize, parse, rewrite and evaluate, as the calculator does on every key press;
//   Evaluate     evaluation of an already parsed tree;
//   MuParser     muparser's parse + evaluate (SetExpr, Eval), the parser object kept between runs;
//   FParser      fparser's parse + evaluate (Parse, Eval), likewise.
// The peers read the same expressions in their own syntax ("^" for power, the percent written out).
// After the run a table gives FullPath's time as a ratio of each peer's.
//
// Decimal cases: the sine series, Newton's square root and a 20-term sum as routines (DecimalSin, DecimalSqrt,
// DecimalSum20), each reported against bench/decimal_reference.py, which runs the same algorithms with
// Python's C-accelerated decimal module at 38 digits in the same run; and the expressions "sin(1)",
// "sqrt(2)" and a 20-term sum evaluated in double and in high precision (EvaluateString/…).
//
// `engine_bench --keypresses=N [--case=K]` skips the benchmarks and runs the full path N times for each
// expression (or expression K only) inside runKeyPresses(), for an instruction count per key press:
//   valgrind --tool=callgrind --toggle-collect='*runKeyPresses*' engine_bench --keypresses=1000 --case=0
#include "EQExpressionRewriter.h"
#include "EQMathEvaluator.h"
#include "EQParser.h"
#include "detail/EQDecimalMath.h"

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

// Decimal cases: the routines alone, and the full evaluation of the same expressions in both precisions.
namespace dm = eq::detail::decimalmath;

std::string twentyTermSum()
{
    std::string sum;
    for (int i = 1; i <= 20; ++i) {
        if (i > 1)
            sum += '+';
        sum += std::to_string(i) + "." + std::to_string(i);
    }
    return sum;
}

void DecimalSin(benchmark::State &state)
{
    const eq::EQDecimal one = eq::EQDecimal::fromInteger(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(dm::sin(one));
}

void DecimalSqrt(benchmark::State &state)
{
    const eq::EQDecimal two = eq::EQDecimal::fromInteger(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(dm::sqrt(two));
}

void DecimalSum20(benchmark::State &state)
{
    std::vector<eq::EQDecimal> values;
    for (int i = 1; i <= 20; ++i)
        values.push_back(*eq::EQDecimal::fromString(std::to_string(i) + "." + std::to_string(i)));
    for (auto _ : state) {
        eq::EQDecimal sum;
        for (const eq::EQDecimal &v : values)
            sum = eq::EQDecimal::add(sum, v);
        benchmark::DoNotOptimize(sum);
    }
}

// Tokenize, parse and evaluate (no rewriting, which would fold the constant anyway) in one precision.
void Evaluation(benchmark::State &state, const std::string &text, bool highPrecision)
{
    eq::EQMathEvaluator evaluator;
    evaluator.setUsesHighPrecisionEvaluation(highPrecision);
    for (auto _ : state) {
        eq::EQError error;
        benchmark::DoNotOptimize(evaluator.evaluateString(text, eq::EQMathEvaluator::noSubstitutions(), &error));
    }
}

void registerBenchmarks()
{
    const int count = int(cases().size());
    benchmark::RegisterBenchmark("FullPath", FullPath)->DenseRange(0, count - 1);
    benchmark::RegisterBenchmark("Evaluate", Evaluate)->DenseRange(0, count - 1);
    benchmark::RegisterBenchmark("MuParser", MuParser)->DenseRange(0, count - 1);
    benchmark::RegisterBenchmark("FParser", FParser)->DenseRange(0, count - 1);
    benchmark::RegisterBenchmark("DecimalSin", DecimalSin);
    benchmark::RegisterBenchmark("DecimalSqrt", DecimalSqrt);
    benchmark::RegisterBenchmark("DecimalSum20", DecimalSum20);
    static const std::string sum20 = twentyTermSum();
    for (const bool high : {false, true}) {
        const std::string mode = high ? "/decimal" : "/double";
        benchmark::RegisterBenchmark(("EvaluateString/sin(1)" + mode).c_str(), Evaluation, std::string("sin(1)"), high);
        benchmark::RegisterBenchmark(
            ("EvaluateString/sqrt(2)" + mode).c_str(), Evaluation, std::string("sqrt(2)"), high);
        benchmark::RegisterBenchmark(("EvaluateString/sum20" + mode).c_str(), Evaluation, sum20, high);
    }
}

// Runs bench/decimal_reference.py (Python's decimal module running the same algorithms) and reads its
// microseconds per call.
std::map<std::string, double> pythonReference()
{
    std::map<std::string, double> times;
    const std::string command = std::string("python3 '") + TIVORA_BENCH_DIR + "/decimal_reference.py' 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return times;
    char name[64];
    double microseconds = 0;
    while (std::fscanf(pipe, "%63s %lf", name, &microseconds) == 2)
        times[name] = microseconds;
    pclose(pipe);
    return times;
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
            // Appended rather than "/" + …: GCC 12 warns falsely (-Wrestrict) on that form at -O3.
            std::string suffix = "/";
            suffix += std::to_string(i);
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
        printDecimalRatios();
    }

private:
    // Processor time on both sides (the script times itself with time.process_time).
    void printDecimalRatios()
    {
        if (!m_times.count("DecimalSin"))
            return;
        const auto python = pythonReference();
        if (python.empty()) {
            std::printf("\npython3 with its decimal module did not run: no decimal reference\n");
            return;
        }
        std::printf("\n%-14s %12s %12s %10s\n", "decimal", "ours", "python", "ratio");
        const std::pair<const char *, const char *> pairs[]
            = {{"sin", "DecimalSin"}, {"sqrt", "DecimalSqrt"}, {"sum20", "DecimalSum20"}};
        for (const auto &[name, benchmark] : pairs) {
            const auto ours = m_times.find(benchmark);
            const auto reference = python.find(name);
            if (ours == m_times.end() || reference == python.end())
                continue;
            const double theirs = reference->second * 1000;
            std::printf("%-14s %10.0fns %10.0fns %10.3f\n", name, ours->second, theirs, ours->second / theirs);
        }
    }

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
