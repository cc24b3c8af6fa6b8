#pragma once

#include "EQExpression.h"
#include "EQMathEvaluator.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eq::detail
{

/// The built-in functions in double precision: the functions behind every operator, the named constants and
/// the function library (89 names). Each receives its argument expressions unevaluated, checks their count
/// before evaluating any (code 17), evaluates them left to right through the evaluator and stops at the first
/// failure. Arithmetic faults are not errors: they give infinities or NaN.
///
/// In Degrees mode the trigonometric functions convert their argument from degrees (unless it already is a
/// dtor(…) node) and the inverse ones convert their result to degrees.
class EQFunctionEvaluator
{
public:
    explicit EQFunctionEvaluator(EQMathEvaluator &evaluator);
    virtual ~EQFunctionEvaluator();
    EQFunctionEvaluator(const EQFunctionEvaluator &) = delete;
    EQFunctionEvaluator &operator=(const EQFunctionEvaluator &) = delete;

    /// The standard names, sorted ascending.
    static const std::vector<std::string> &standardFunctions();
    /// Case-insensitive.
    static bool isStandardFunction(std::string_view name);
    /// The index of a lower-case name in standardFunctions(), or -1.
    static int standardFunctionIndex(std::string_view lowercaseName);

    /// Dispatches a function node by its lower-cased name; unknown names go to the evaluator's
    /// resolveFunction. Returns a number node, or null with the error set.
    EQExpressionPtr evaluateFunction(
        const EQExpression &function, const EQSubstitutions &substitutions, EQError *error);
    /// The same, returning the number itself.
    std::optional<EQNumber> evaluateFunctionValue(
        const EQExpression &function, const EQSubstitutions &substitutions, EQError *error);
    /// Evaluates `function` as if its arguments were `arguments` (simplification's already folded ones); the
    /// node itself still gives the name and the operator context of a percent sign.
    std::optional<EQNumber> evaluateFunctionValue(const EQExpression &function,
        std::span<const EQExpressionPtr> arguments,
        const EQSubstitutions &substitutions,
        EQError *error);

    /// Evaluates a two-argument node of a chainable function whose first argument already has the value `first`
    /// (the evaluator's loop along an operator chain).
    std::optional<EQNumber> evaluateFunctionValueWithFirst(
        const EQExpression &function, const EQNumber &first, const EQSubstitutions &substitutions, EQError *error);

    /// Whether the standard function of this index, called with two arguments, accepts the two and evaluates
    /// the first before anything else, so that a loop can evaluate it ahead (every function with two or more
    /// arguments except count).
    static bool isChainable(int standardIndex);

    [[nodiscard]] EQMathEvaluator &evaluator() const { return m_evaluator; }

    /// One call of a standard function.
    struct Call {
        EQFunctionEvaluator &self;
        const EQExpression &node;
        std::span<const EQExpressionPtr> arguments;
        const EQSubstitutions &substitutions;
        EQError *error;
        const std::string &name;
        /// The value of the first argument when it is already evaluated, else null.
        const EQNumber *first = nullptr;
    };
    using Handler = std::optional<EQNumber> (*)(Call &call);

    // Helpers for the handlers.
    static bool requireCount(Call &call, size_t count);
    static bool requireAtLeast(Call &call, size_t count);
    static std::optional<EQNumber> argument(Call &call, size_t index);
    static std::optional<double> argumentDouble(Call &call, size_t index);
    /// Whether trigonometric arguments and inverse results are in degrees.
    [[nodiscard]] bool degrees() const;
    /// True when the argument should be converted from degrees (Degrees mode, not already a dtor node).
    static bool convertsArgumentFromDegrees(Call &call, size_t index);
    /// The base of a percent node: the first operand of the add/subtract whose second operand it is, else 1.
    static std::optional<EQNumber> percentBase(Call &call);

    /// While alive, a percent sign that is the second operand of `parent` (an add or subtract) takes
    /// `firstOperand` as its base instead of evaluating the parent's first operand again. Without it, a chain
    /// such as 1+1%+1%+… would evaluate its left part once more at every level: exponential time.
    class PercentBaseScope
    {
    public:
        PercentBaseScope(const EQExpression &parent, const EQNumber &firstOperand);
        ~PercentBaseScope();
        PercentBaseScope(const PercentBaseScope &) = delete;
        PercentBaseScope &operator=(const PercentBaseScope &) = delete;

    private:
        const EQExpression *m_previousParent;
        EQNumber m_previousValue;
    };
    /// Evaluates the two operands of an add or subtract, the second under a PercentBaseScope.
    static bool additiveOperands(Call &call, EQNumber &first, EQNumber &second);

protected:
    std::vector<Handler> m_handlers; // by standard index

private:
    EQMathEvaluator &m_evaluator;
};

} // namespace eq::detail
