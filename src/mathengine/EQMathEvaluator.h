#pragma once

#include "EQError.h"
#include "EQExpression.h"
#include "EQMathOperatorSet.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eq
{

namespace detail
{
class EQFunctionEvaluator;
}

enum class EQAngleMeasurementMode { Radians = 0, Degrees = 1 };

class EQMathEvaluator;

/// A user function: receives the argument expressions unevaluated, the substitutions, the evaluator and the
/// error slot, and returns an expression (normally a number) or null with the error set.
using EQMathFunction = std::function<EQExpressionPtr(const std::vector<EQExpressionPtr> &arguments,
    const EQSubstitutions &substitutions,
    EQMathEvaluator &evaluator,
    EQError *error)>;
/// Last resort for unknown function names (lower case): a function, or an empty one for none.
using EQFunctionResolver = std::function<EQMathFunction(const std::string &name)>;
/// Fallback for variables missing from the substitutions.
using EQVariableResolver = std::function<std::optional<EQNumber>(const std::string &name)>;

/// Turns expression trees into numbers. It holds the configuration of an evaluation: the angle unit, double
/// or high precision, registered functions and aliases, and how unknown functions and variables resolve.
/// Standard functions always win: they cannot be registered over or aliased. Errors are values; the first
/// error wins, and the generic codes 14 to 16 never replace an inner error.
///
/// Not synchronised: configure and use an evaluator from one thread. Nested evaluation (through
/// substitutions, aliases and registered functions) deeper than kEQMaxEvaluationDepth fails with code 1
/// "evaluation nested too deeply: more than 1024 levels".
class EQMathEvaluator
{
public:
    /// Radians, double precision, the standard aliases registered.
    EQMathEvaluator();
    ~EQMathEvaluator();
    EQMathEvaluator(const EQMathEvaluator &) = delete;
    EQMathEvaluator &operator=(const EQMathEvaluator &) = delete;

    /// The shared evaluator, created once (thread-safely) on first use. sharedMathEvaluator is the same.
    static EQMathEvaluator &defaultMathEvaluator();
    static EQMathEvaluator &sharedMathEvaluator() { return defaultMathEvaluator(); }

    [[nodiscard]] EQAngleMeasurementMode angleMeasurementMode() const { return m_angleMeasurementMode; }
    void setAngleMeasurementMode(EQAngleMeasurementMode mode) { m_angleMeasurementMode = mode; }

    [[nodiscard]] bool usesHighPrecisionEvaluation() const { return m_usesHighPrecisionEvaluation; }
    /// Replaces the function evaluator when the flag changes.
    void setUsesHighPrecisionEvaluation(bool highPrecision);

    [[nodiscard]] bool resolvesFunctionsAsVariables() const { return m_resolvesFunctionsAsVariables; }
    void setResolvesFunctionsAsVariables(bool value) { m_resolvesFunctionsAsVariables = value; }

    /// The set used when a string is tokenized for evaluation (the shared default set unless changed).
    [[nodiscard]] const EQMathOperatorSetPtr &operatorSet() const { return m_operatorSet; }
    void setOperatorSet(EQMathOperatorSetPtr operatorSet);

    [[nodiscard]] const EQFunctionResolver &functionResolver() const { return m_functionResolver; }
    void setFunctionResolver(EQFunctionResolver resolver) { m_functionResolver = std::move(resolver); }
    [[nodiscard]] const EQVariableResolver &variableResolver() const { return m_variableResolver; }
    void setVariableResolver(EQVariableResolver resolver) { m_variableResolver = std::move(resolver); }

    /// Lower-cases the name; refuses (false) a standard function name or a name already registered.
    bool registerFunction(EQMathFunction function, const std::string &name);
    void unregisterFunctionWithName(const std::string &name);
    /// Standard function names plus registered names, sorted ascending.
    [[nodiscard]] std::vector<std::string> registeredFunctions() const;
    /// Registers `alias` (lower-cased, same refusals) as a function that evaluates `functionName` over the
    /// same arguments.
    bool addAlias(const std::string &alias, const std::string &functionName);
    void removeAlias(const std::string &alias);

    /// Tokenizes with this evaluator's operator set, parses and evaluates. The first error ends the call.
    std::optional<EQNumber> evaluateString(
        std::string_view string, const EQSubstitutions &substitutions, EQError *error);
    /// The same; logs "error: …" on failure.
    std::optional<EQNumber> evaluateString(std::string_view string, const EQSubstitutions &substitutions = {});

    /// The number a tree stands for, or nothing and the error.
    std::optional<EQNumber> evaluateExpression(
        const EQExpression &expression, const EQSubstitutions &substitutions, EQError *error);
    std::optional<EQNumber> evaluateExpression(
        const EQExpressionPtr &expression, const EQSubstitutions &substitutions, EQError *error);

    /// Evaluates a function node over the given arguments in place of its own.
    std::optional<EQNumber> evaluateFunctionNode(const EQExpression &function,
        std::span<const EQExpressionPtr> arguments,
        const EQSubstitutions &substitutions,
        EQError *error);

    /// Resolves a function node the function library does not know: a registered function or alias, a
    /// variable of the same name (if enabled), the function resolver; else code 15.
    EQExpressionPtr resolveFunction(const EQExpression &function, const EQSubstitutions &substitutions, EQError *error);
    /// Asks the variable resolver, if any.
    std::optional<EQNumber> variableWithName(const std::string &name) const;

    /// Rewrites with the shared default rewriter and this evaluator.
    EQExpressionPtr expressionByRewritingExpression(const EQExpressionPtr &expression);
    /// Adds a rule to the shared default rewriter.
    void addRewriteRule(std::string_view replacement, std::string_view templateString, std::string_view condition = {});

    /// The function library in use.
    [[nodiscard]] detail::EQFunctionEvaluator &functionEvaluator() { return *m_functionEvaluator; }

    /// Converts a substitution value: a number as is, an expression or a string evaluated in turn.
    std::optional<EQNumber> valueOfSubstitution(
        const EQSubstitutionValue &value, const EQSubstitutions &substitutions, EQError *error);

    static const EQSubstitutions &noSubstitutions();

private:
    EQAngleMeasurementMode m_angleMeasurementMode = EQAngleMeasurementMode::Radians;
    bool m_usesHighPrecisionEvaluation = false;
    bool m_resolvesFunctionsAsVariables = false;
    EQMathOperatorSetPtr m_operatorSet;
    EQFunctionResolver m_functionResolver;
    EQVariableResolver m_variableResolver;
    std::unordered_map<std::string, EQMathFunction> m_registeredFunctions;
    std::unique_ptr<detail::EQFunctionEvaluator> m_functionEvaluator;
};

/// The string conveniences: evaluate with the default evaluator. The forms without an error slot log
/// "error: …" on failure.
std::optional<EQNumber> numberByEvaluatingString(std::string_view string);
std::optional<EQNumber> numberByEvaluatingStringWithSubstitutions(
    std::string_view string, const EQSubstitutions &substitutions);
std::optional<EQNumber> numberByEvaluatingStringWithSubstitutions(
    std::string_view string, const EQSubstitutions &substitutions, EQError *error);

} // namespace eq
