// Tokenizes, parses, rewrites and evaluates arbitrary bytes. The first byte chooses the configuration: bit 0
// the calculator's operator set ("%" as percent, "**" to the right, unknown functions resolve to 42), bit 1
// degrees, bit 2 high precision; the rest is the expression. Every input must end in a value or an error.
#include "EQExpressionRewriter.h"
#include "EQMathEvaluator.h"
#include "EQParser.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace
{

eq::EQMathOperatorSetPtr calculatorSet()
{
    static const eq::EQMathOperatorSetPtr set = [] {
        auto s = std::make_shared<eq::EQMathOperatorSet>();
        s->setInterpretsPercentSignAsModulo(false);
        s->operatorForFunction("pow")->setAssociativity(eq::EQOperatorAssociativity::Right);
        return s;
    }();
    return set;
}

eq::EQMathFunction answer(const std::string &)
{
    return [](const std::vector<eq::EQExpressionPtr> &,
               const eq::EQSubstitutions &,
               eq::EQMathEvaluator &,
               eq::EQError *) { return eq::EQExpression::numberExpressionWithNumber(42.0); };
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned flags = data[0];
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    const bool calculator = flags & 1;

    eq::setLogHandler([](std::string_view) {});
    eq::EQMathEvaluator evaluator;
    evaluator.setAngleMeasurementMode(
        flags & 2 ? eq::EQAngleMeasurementMode::Degrees : eq::EQAngleMeasurementMode::Radians);
    evaluator.setUsesHighPrecisionEvaluation(flags & 4);
    if (calculator) {
        evaluator.setOperatorSet(calculatorSet());
        evaluator.setFunctionResolver(answer);
    }

    eq::EQError error;
    std::shared_ptr<eq::EQMathStringTokenizer> tokenizer
        = eq::EQMathStringTokenizer::tokenizerWithString(text, &error, evaluator.operatorSet());
    if (!tokenizer) {
        check(error.codeValue() >= 1 && error.codeValue() <= 18);
        return 0;
    }
    auto parser = eq::EQParser::parserWithTokenizer(tokenizer, &error);
    eq::EQExpressionPtr tree = parser->parsedExpressionWithError(&error);
    if (!tree) {
        check(error.codeValue() >= 1 && error.codeValue() <= 18 && !error.message.empty());
        return 0;
    }
    // The tree's own operations: description, copy, equality, archive round trip.
    (void)tree->description();
    check(*tree->copy() == *tree);
    const auto decoded = eq::EQExpression::expressionFromArchivedText(tree->archivedText());
    check(decoded != nullptr);

    eq::EQExpressionPtr rewritten
        = eq::EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(tree, evaluator);
    check(rewritten != nullptr);
    eq::EQError evaluationError;
    const auto value = evaluator.evaluateExpression(*rewritten, {}, &evaluationError);
    check(value.has_value() || !evaluationError.message.empty());
    if (value)
        (void)value->description();
    return 0;
}
