/*
 * Turns strings and expression trees into numbers and folds constant subtrees into numbers. A
 * string is tokenized with this evaluator's operator set, parsed, then evaluated recursively.
 * Function nodes go to a function library object, double or high precision, which can be swapped
 * at run time. Names that are not standard functions resolve through registered functions and
 * aliases, then same-named variables, then a resolver. A thread-local depth counter, raised by a
 * guard on each nested string, variable or function evaluation, bounds recursion. Operator chains
 * nested through their first argument are walked with a small stack, in both evaluation and
 * simplification, so each link does not recurse.
 */
#include "EQMathEvaluator.h"

#include "EQExpressionRewriter.h"
#include "EQParser.h"
#include "detail/EQExpressionNodes.h"
#include "detail/EQFunctionEvaluator.h"
#include "detail/EQPrecisionFunctionEvaluator.h"
#include "detail/EQSmallStack.h"
#include "detail/EQUnicode.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

namespace eq
{

using detail::EQFunctionEvaluator;

namespace
{

// One count per thread; every live DepthGuard adds one to it.
thread_local int t_evaluationDepth = 0;

// Counts one level of nested evaluation; refuses to go deeper than kEQMaxEvaluationDepth.
class DepthGuard
{
public:
    // Increments before comparing, and the destructor always decrements, so the count stays
    // balanced even when the guard refuses. At a depth equal to kEQMaxEvaluationDepth, the next
    // guard raises it one past the limit and is not ok.
    DepthGuard() : m_ok(++t_evaluationDepth <= kEQMaxEvaluationDepth) { }
    ~DepthGuard() { --t_evaluationDepth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;
    // Callers must check this before doing any work; it reports the error only when over the
    // limit, with the limit as the message argument.
    [[nodiscard]] bool ok(EQError *error) const
    {
        if (!m_ok)
            reportError(error, makeError(EQMessage::EvaluationTooDeep, {std::to_string(kEQMaxEvaluationDepth)}));
        return m_ok;
    }

private:
    bool m_ok;
};

// Alias and target function pairs. The constructor registers each one through addAlias, so an
// alias is an ordinary registered function and can be taken away with removeAlias.
const std::pair<const char *, const char *> kStandardAliases[] = {
    {"avg", "average"},
    {"mean", "average"},
    {"trunc", "floor"},
    {"modulo", "mod"},
    {"π", "pi"},
    {"tau_2", "pi"},
    {"τ", "tau"},
    {"ϕ", "phi"},
    {"vers", "versin"},
    {"ver", "versin"},
    {"vercos", "vercosin"},
    {"cvs", "coversin"},
    {"chord", "crd"},
};

// Declared ahead because the constructor and setUsesHighPrecisionEvaluation need it.
std::unique_ptr<EQFunctionEvaluator> makeFunctionEvaluator(EQMathEvaluator &evaluator, bool highPrecision);

// A two-argument node of a standard function that evaluates its first argument first, or null.
const detail::EQFunctionExpression *chainableLink(const EQExpression &e)
{
    // asChainLink decides the node shape; isChainable then limits it to standard functions the
    // library marks as chainable, so any other node goes through ordinary recursion.
    const detail::EQFunctionExpression *link = detail::asChainLink(e);
    return link && EQFunctionEvaluator::isChainable(link->standardFunctionIndex()) ? link : nullptr;
}

} // namespace

// The library gets this evaluator as its argument; the aliases are registered in the body, once
// the library already exists.
EQMathEvaluator::EQMathEvaluator()
    : m_operatorSet(EQMathOperatorSet::defaultOperatorSet()), m_functionEvaluator(makeFunctionEvaluator(*this, false))
{
    for (const auto &[alias, function] : kStandardAliases)
        addAlias(alias, function);
}

EQMathEvaluator::~EQMathEvaluator() = default;

// A function-local static, so it is built on the first call and lives until program exit.
EQMathEvaluator &EQMathEvaluator::defaultMathEvaluator()
{
    static EQMathEvaluator evaluator;
    return evaluator;
}

// A shared empty map for callers that need a reference but have no substitutions, such as constant
// folding in simplification.
const EQSubstitutions &EQMathEvaluator::noSubstitutions()
{
    static const EQSubstitutions none;
    return none;
}

void EQMathEvaluator::setUsesHighPrecisionEvaluation(bool highPrecision)
{
    // An unchanged flag keeps the current library object; otherwise a new one is built before the
    // flag is stored.
    if (highPrecision == m_usesHighPrecisionEvaluation)
        return;
    m_functionEvaluator = makeFunctionEvaluator(*this, highPrecision);
    m_usesHighPrecisionEvaluation = highPrecision;
}

void EQMathEvaluator::setOperatorSet(EQMathOperatorSetPtr operatorSet)
{
    // Null restores the default set, so tokenization always has a set to use.
    m_operatorSet = operatorSet ? std::move(operatorSet) : EQMathOperatorSet::defaultOperatorSet();
}

// Names are stored lower-cased, so "Foo" and "foo" collide. A null function, a standard name or an
// already registered name returns false and replaces nothing.
bool EQMathEvaluator::registerFunction(EQMathFunction function, const std::string &name)
{
    const std::string lower = detail::lowercased(name);
    if (!function || EQFunctionEvaluator::isStandardFunction(lower) || m_registeredFunctions.count(lower))
        return false;
    m_registeredFunctions.emplace(lower, std::move(function));
    return true;
}

void EQMathEvaluator::unregisterFunctionWithName(const std::string &name)
{
    // Lower-cased like registration; an unknown name erases nothing.
    m_registeredFunctions.erase(detail::lowercased(name));
}

std::vector<std::string> EQMathEvaluator::registeredFunctions() const
{
    // Standard names first, then registered ones including aliases; the sort then orders all of
    // them by byte value.
    std::vector<std::string> names = EQFunctionEvaluator::standardFunctions();
    for (const auto &[name, function] : m_registeredFunctions)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

bool EQMathEvaluator::addAlias(const std::string &alias, const std::string &functionName)
{
    // Captured by value, so the function keeps its own copy of the target name.
    const std::string target = functionName;
    return registerFunction(
        [target](const std::vector<EQExpressionPtr> &arguments,
            const EQSubstitutions &substitutions,
            EQMathEvaluator &evaluator,
            EQError *error) -> EQExpressionPtr {
            // Builds a fresh node named after the target over the same unevaluated arguments; if
            // that fails, null goes back with whatever error it set.
            EQExpressionPtr call = EQExpression::functionExpressionWithFunction(target, arguments, error);
            if (!call)
                return nullptr;
            // Evaluating through evaluateExpression counts each alias hop against the depth limit,
            // so an alias naming itself ends with the depth error.
            const auto value = evaluator.evaluateExpression(*call, substitutions, error);
            return value ? EQExpression::numberExpressionWithNumber(*value) : nullptr;
        },
        alias);
}

void EQMathEvaluator::removeAlias(const std::string &alias)
{
    unregisterFunctionWithName(alias);
}

std::optional<EQNumber> EQMathEvaluator::evaluateString(
    std::string_view string, const EQSubstitutions &substitutions, EQError *error)
{
    // The guard covers tokenizing, parsing and evaluating, so a string substitution nested inside
    // another evaluation counts as one level.
    DepthGuard guard;
    if (!guard.ok(error))
        return std::nullopt;
    std::shared_ptr<EQMathStringTokenizer> tokenizer
        = EQMathStringTokenizer::tokenizerWithString(string, error, m_operatorSet);
    if (!tokenizer)
        return std::nullopt;
    std::unique_ptr<EQParser> parser = EQParser::parserWithTokenizer(tokenizer, error);
    // A missing parser or a failed parse both yield null and return nothing, with the error the
    // failing step set.
    EQExpressionPtr expression = parser ? parser->parsedExpressionWithError(error) : nullptr;
    if (!expression)
        return std::nullopt;
    return evaluateExpression(*expression, substitutions, error);
}

std::optional<EQNumber> EQMathEvaluator::evaluateString(std::string_view string, const EQSubstitutions &substitutions)
{
    // A local slot, so the message can be logged; the caller gets only the optional.
    EQError error;
    auto value = evaluateString(string, substitutions, &error);
    if (!value)
        log("error: " + error.message);
    return value;
}

std::optional<EQNumber> EQMathEvaluator::evaluateExpression(
    const EQExpressionPtr &expression, const EQSubstitutions &substitutions, EQError *error)
{
    // A null pointer gives nothing without setting an error.
    if (!expression)
        return std::nullopt;
    return evaluateExpression(*expression, substitutions, error);
}

std::optional<EQNumber> EQMathEvaluator::valueOfSubstitution(
    const EQSubstitutionValue &value, const EQSubstitutions &substitutions, EQError *error)
{
    // Expression and string values are evaluated with the same substitutions, so they may refer to
    // other variables; a cycle such as x mapped to "x+1" ends with the depth error.
    if (const auto *number = std::get_if<EQNumber>(&value))
        return *number;
    if (const auto *expression = std::get_if<EQExpressionPtr>(&value))
        return *expression ? evaluateExpression(**expression, substitutions, error) : std::nullopt;
    if (const auto *string = std::get_if<std::string>(&value))
        return evaluateString(*string, substitutions, error);
    // Any other alternative gives nothing and sets no error.
    return std::nullopt;
}

std::optional<EQNumber> EQMathEvaluator::evaluateExpression(
    const EQExpression &expression, const EQSubstitutions &substitutions, EQError *error)
{
    switch (expression.expressionType()) {
    case EQExpressionType::Number:
        // Numbers do not recurse, so they need no guard.
        return expression.number();
    case EQExpressionType::Variable: {
        DepthGuard guard;
        if (!guard.ok(error))
            return std::nullopt;
        const std::string &name = expression.variable();
        std::optional<EQNumber> value;
        // A substitution shadows the variable resolver; the resolver is asked only when the name
        // is missing from the map.
        const auto it = substitutions.find(name);
        if (it != substitutions.end())
            value = valueOfSubstitution(it->second, substitutions, error);
        else
            value = variableWithName(name);
        // The unresolved-variable error is added only if nothing deeper set one, so the first
        // error wins; the variable name also goes into userInfo.
        if (!value && !hasError(error)) {
            EQError e = makeError(EQMessage::UnresolvedVariable, {expression.description()});
            e.userInfo.emplace(kEQErrorVariableKey, name);
            reportError(error, std::move(e));
        }
        return value;
    }
    case EQExpressionType::Function:
        break;
    }
    // One guard per function node, not per link: the chain below is walked in a loop, so chain
    // length uses no extra depth.
    DepthGuard guard;
    if (!guard.ok(error))
        return std::nullopt;
    const detail::EQFunctionExpression *link = chainableLink(expression);
    if (!link)
        return m_functionEvaluator->evaluateFunctionValue(expression, substitutions, error);
    // An operator chain: walk down the first arguments to the start of the chain, evaluate that, then each link
    // on the way back up over the value so far. Evaluation order and errors are those of the recursion.
    detail::EQSmallStack<const detail::EQFunctionExpression *, 16> links;
    const EQExpression *start = &expression;
    while (link) {
        // Links are pushed from the top down, so the deepest is popped first. For ((1+2)*3)-4 the
        // pushes are -, *, +, the start is 1, and the pops give 3, 9, then 5.
        links.push(link);
        start = link->arguments()[0].get();
        link = chainableLink(*start);
    }
    std::optional<EQNumber> value = evaluateExpression(*start, substitutions, error);
    // Stops at the first failure; the links above it are not evaluated.
    while (value && !links.empty())
        value = m_functionEvaluator->evaluateFunctionValueWithFirst(*links.pop(), *value, substitutions, error);
    return value;
}

std::optional<EQNumber> EQMathEvaluator::evaluateFunctionNode(const EQExpression &function,
    std::span<const EQExpressionPtr> arguments,
    const EQSubstitutions &substitutions,
    EQError *error)
{
    DepthGuard guard;
    if (!guard.ok(error))
        return std::nullopt;
    // Used by constant folding to evaluate a node over arguments already folded to numbers.
    return m_functionEvaluator->evaluateFunctionValue(function, arguments, substitutions, error);
}

EQExpressionPtr EQMathEvaluator::resolveFunction(
    const EQExpression &function, const EQSubstitutions &substitutions, EQError *error)
{
    const std::string &name = function.function();
    const auto registered = m_registeredFunctions.find(name);
    if (registered != m_registeredFunctions.end()) {
        // A copy: the function may unregister itself while it runs.
        const EQMathFunction f = registered->second;
        // The function receives the node's argument expressions unevaluated.
        return f(function.arguments(), substitutions, *this, error);
    }
    // Substitutions first, then the variable resolver; if neither gives a value, resolution goes
    // on to the function resolver without adding an error here.
    if (m_resolvesFunctionsAsVariables) {
        std::optional<EQNumber> value;
        const auto it = substitutions.find(name);
        if (it != substitutions.end())
            value = valueOfSubstitution(it->second, substitutions, error);
        if (!value)
            value = variableWithName(name);
        if (value)
            return EQExpression::numberExpressionWithNumber(*value);
    }
    EQExpressionPtr result;
    if (m_functionResolver) {
        // An empty function means the resolver has none, and the check keeps an empty
        // std::function from being called.
        if (const EQMathFunction f = m_functionResolver(name))
            result = f(function.arguments(), substitutions, *this, error);
    }
    // Built only when there is a slot and nothing has set an error yet, so an error from a user
    // function or the resolver is kept.
    if (!result && !hasError(error) && error) {
        EQError e = makeError(EQMessage::UnresolvedFunction, {name});
        e.userInfo.emplace(kEQErrorFunctionKey, name);
        reportError(error, std::move(e));
    }
    return result;
}

std::optional<EQNumber> EQMathEvaluator::variableWithName(const std::string &name) const
{
    return m_variableResolver ? m_variableResolver(name) : std::nullopt;
}

EQExpressionPtr EQMathEvaluator::expressionByRewritingExpression(const EQExpressionPtr &expression)
{
    // The rewriter is shared, so rules added through any evaluator apply to rewrites through every
    // evaluator.
    return EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(expression, *this);
}

void EQMathEvaluator::addRewriteRule(
    std::string_view replacement, std::string_view templateString, std::string_view condition)
{
    EQExpressionRewriter::defaultRewriter().addRewriteRule(replacement, templateString, condition);
}

// Expressions: evaluation and simplification ---------------------------------------------------------------

std::optional<EQNumber> EQExpression::evaluateWithSubstitutions(
    const EQSubstitutions &substitutions, EQMathEvaluator *evaluator, EQError *error) const
{
    // A null evaluator means the shared default one.
    EQMathEvaluator &e = evaluator ? *evaluator : EQMathEvaluator::defaultMathEvaluator();
    return e.evaluateExpression(*this, substitutions, error);
}

namespace
{

// Simplifies one function node whose first argument may already be simplified (`first`, else null): the
// arguments (the rest, or all) are simplified in order, then the node is folded to its value if they all are
// numbers, or rebuilt over them if any changed. Null on failure.
EQExpressionPtr simplifyNode(const detail::EQFunctionExpression &node,
    EQExpressionPtr first,
    EQMathEvaluator &evaluator,
    EQMathEvaluator *given,
    EQError *error)
{
    // The return value is one of three things. If every argument folds to a number, it is the
    // folded value. If some argument changed, it is a node rebuilt over the new arguments.
    // Otherwise it is the input node itself.
    const auto &original = node.arguments();
    // Folded arguments; small calls keep them on the stack.
    constexpr size_t kInline = 4;
    std::array<EQExpressionPtr, kInline> inlineArguments;
    std::vector<EQExpressionPtr> manyArguments;
    // Up to four arguments use the array, more use the vector; either way the span covers exactly
    // original.size() slots.
    if (original.size() > kInline)
        manyArguments.resize(original.size());
    const std::span<EQExpressionPtr> simplified = original.size() > kInline
        ? std::span<EQExpressionPtr>(manyArguments)
        : std::span<EQExpressionPtr>(inlineArguments.data(), original.size());
    bool changed = false;
    bool allNumbers = true;
    // A percent sign as the second operand of an add or subtract takes the folded first operand as its base.
    static const int kAdd = EQFunctionEvaluator::standardFunctionIndex("add");
    static const int kSubtract = EQFunctionEvaluator::standardFunctionIndex("subtract");
    const int index = node.standardFunctionIndex();
    // Only a two-argument add or subtract gets a percent base; the indices are looked up once
    // through function-local statics.
    const bool additive = original.size() == 2 && (index == kAdd || index == kSubtract);
    std::optional<EQFunctionEvaluator::PercentBaseScope> percentBase;
    for (size_t i = 0; i < original.size(); ++i) {
        // The scope opens only just before operand 1 is simplified and is reset after the loop, so
        // it covers only the second operand. An early null return also ends it, through the
        // optional's destructor.
        if (additive && i == 1 && simplified[0]->expressionType() == EQExpressionType::Number)
            percentBase.emplace(node, simplified[0]->number());
        EQExpressionPtr s
            = i == 0 && first ? std::move(first) : original[i]->simplifiedExpressionWithEvaluator(given, error);
        if (!s)
            return nullptr;
        // Compares pointers: an unchanged subtree comes back as the same shared node, so a
        // different pointer means a new node.
        changed = changed || s != original[i];
        allNumbers = allNumbers && s->expressionType() == EQExpressionType::Number;
        simplified[i] = std::move(s);
    }
    percentBase.reset();
    if (allNumbers) {
        // Evaluated as this node over the folded arguments: the node keeps its place in the tree, so a percent
        // sign still sees the operator it belongs to.
        if (const auto value
            = evaluator.evaluateFunctionNode(node, simplified, EQMathEvaluator::noSubstitutions(), error)) {
            // An operand folded here (not a node of the input tree) that nothing else holds takes the value:
            // along a chain of constants each link then reuses the node of the one before.
            for (size_t i = 0; i < simplified.size(); ++i) {
                EQExpressionPtr &operand = simplified[i];
                // The operand must be new, held only by this array, and without a parent;
                // allNumbers guarantees it is a number node. In 1+2+3, the first link yields a new
                // node 3; the next link finds it held only here and changes it to 6 in place.
                if (operand != original[i] && operand.use_count() == 1 && !operand->parentExpression()) {
                    auto &reused = const_cast<detail::EQNumberExpression &>(
                        static_cast<const detail::EQNumberExpression &>(*operand));
                    reused.setNumber(*value);
                    return std::move(operand);
                }
            }
            return EQExpression::numberExpressionWithNumber(*value);
        }
    }
    // Returning the input node is what lets unchanged subtrees be shared.
    if (!changed)
        return node.shared_from_this();
    // Rebuilt by name; this can fail, returning null with the error.
    return EQExpression::functionExpressionWithFunction(
        node.name(), std::vector<EQExpressionPtr>(simplified.begin(), simplified.end()), error);
}

} // namespace

EQExpressionPtr EQExpression::simplifiedExpressionWithEvaluator(EQMathEvaluator *evaluator, EQError *error) const
{
    // Numbers and variables simplify to themselves.
    if (expressionType() != EQExpressionType::Function)
        return shared_from_this();
    EQMathEvaluator &e = evaluator ? *evaluator : EQMathEvaluator::defaultMathEvaluator();
    // Along an operator chain the first arguments are simplified in a loop: the start of the chain first, then
    // each link over its simplified first argument, in the order of the recursion.
    detail::EQSmallStack<const detail::EQFunctionExpression *, 16> links;
    const EQExpression *start = this;
    // Uses the chain-link shape alone, not chainability, so any left-nested chain of such nodes is
    // walked in the loop.
    while (const detail::EQFunctionExpression *link = detail::asChainLink(*start)) {
        links.push(link);
        start = link->arguments()[0].get();
    }
    // A start that is a function but not a chain link is simplified as a node of its own; any
    // other start is kept as it is.
    EQExpressionPtr result = start->expressionType() == EQExpressionType::Function
        ? simplifyNode(static_cast<const detail::EQFunctionExpression &>(*start), nullptr, e, evaluator, error)
        : start->shared_from_this();
    while (result && !links.empty())
        result = simplifyNode(*links.pop(), std::move(result), e, evaluator, error);
    return result;
}

EQExpressionPtr EQExpression::simplifiedExpression() const
{
    EQError error;
    EQExpressionPtr result = simplifiedExpressionWithEvaluator(nullptr, &error);
    // A result that comes with a set error counts as failure too, such as a fold that failed but
    // left the tree.
    if (!result || hasError(&error)) {
        log("error: " + error.message);
        return nullptr;
    }
    return result;
}

std::optional<EQNumber> numberByEvaluatingString(std::string_view string)
{
    return EQMathEvaluator::defaultMathEvaluator().evaluateString(string);
}

std::optional<EQNumber> numberByEvaluatingStringWithSubstitutions(
    std::string_view string, const EQSubstitutions &substitutions)
{
    return EQMathEvaluator::defaultMathEvaluator().evaluateString(string, substitutions);
}

std::optional<EQNumber> numberByEvaluatingStringWithSubstitutions(
    std::string_view string, const EQSubstitutions &substitutions, EQError *error)
{
    return EQMathEvaluator::defaultMathEvaluator().evaluateString(string, substitutions, error);
}

namespace
{

std::unique_ptr<EQFunctionEvaluator> makeFunctionEvaluator(EQMathEvaluator &evaluator, bool highPrecision)
{
    // The high-precision library is held through the same base pointer, so callers never see which
    // one is in use.
    if (highPrecision)
        return std::make_unique<detail::EQPrecisionFunctionEvaluator>(evaluator);
    return std::make_unique<EQFunctionEvaluator>(evaluator);
}

} // namespace

} // namespace eq
