/*
 * Rewrites expression trees with template rules. A template is a function tree in which a node
 * named with a "__exp", "__num", "__var" or "__func" prefix is a placeholder: it binds any
 * subtree, a number, a variable or a function node respectively. EQRewriteRule matches its
 * template against a node and collects bindings, then checks an optional condition that is
 * evaluated with those bindings, and builds the replacement from them. expressionByRewritingTree
 * applies one rule top-down over a whole tree and rebuilds only the changed paths, so unchanged
 * subtrees stay shared and an unchanged tree comes back as the same pointer. EQExpressionRewriter
 * keeps an ordered rule list and alternates simplification with passes of every rule until a pass
 * changes nothing.
 */
#include "EQExpressionRewriter.h"

#include "EQMathEvaluator.h"
#include "detail/EQExpressionNodes.h"
#include "detail/EQSmallStack.h"

#include <algorithm>
#include <cstdio>

namespace eq
{

namespace detail
{

namespace
{

enum class Placeholder { None, Expression, Number, Variable, Function };

// Classifies an already lower-cased name by what follows "__". Names shorter than five characters
// never qualify, so "__ex" is None, while "__exp" and "__exp1" are Expression and "__num2" is
// Number.
Placeholder placeholderKind(const std::string &lowercaseName)
{
    if (lowercaseName.size() < 5 || lowercaseName[0] != '_' || lowercaseName[1] != '_')
        return Placeholder::None;
    const std::string_view rest = std::string_view(lowercaseName).substr(2);
    if (rest.starts_with("exp"))
        return Placeholder::Expression;
    if (rest.starts_with("num"))
        return Placeholder::Number;
    if (rest.starts_with("var"))
        return Placeholder::Variable;
    if (rest.starts_with("func"))
        return Placeholder::Function;
    return Placeholder::None;
}

// Linear search over a short list. match never stores a name twice, so the single entry for a name
// is the one found.
const EQExpressionPtr *findBinding(const EQRewriteRule::Bindings &bindings, const std::string &name)
{
    for (const auto &[key, value] : bindings) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

} // namespace

// m_templateIsPlaceholder is true only when the whole template is one placeholder node, the only
// kind of template that can match a leaf. The template must be non-null.
EQRewriteRule::EQRewriteRule(EQExpressionPtr templateExpression, EQExpressionPtr replacement, EQExpressionPtr condition)
    : m_template(std::move(templateExpression))
    , m_replacement(std::move(replacement))
    , m_condition(std::move(condition))
    , m_templateIsPlaceholder(m_template->expressionType() == EQExpressionType::Function
          && placeholderKind(m_template->function()) != Placeholder::None)
{
}

// An empty condition means no condition. A parse failure has already been reported through `error`
// by expressionFromString, so this only returns nullopt.
std::optional<EQRewriteRule> EQRewriteRule::rewriteRuleWithTemplate(
    std::string_view templateString, std::string_view replacement, std::string_view condition, EQError *error)
{
    EQExpressionPtr t = EQExpression::expressionFromString(templateString, error);
    if (!t)
        return std::nullopt;
    if (t->expressionType() != EQExpressionType::Function) {
        // The generic InvalidFormat message is replaced by one that names the template.
        EQError e = makeError(EQMessage::InvalidFormat, {t->description()});
        e.message = "template is not a function: " + t->description();
        reportError(error, std::move(e));
        return std::nullopt;
    }
    EQExpressionPtr r = EQExpression::expressionFromString(replacement, error);
    if (!r)
        return std::nullopt;
    EQExpressionPtr c;
    if (!condition.empty()) {
        c = EQExpression::expressionFromString(condition, error);
        if (!c)
            return std::nullopt;
    }
    return EQRewriteRule(std::move(t), std::move(r), std::move(c));
}

// Includes the rule's address, so two rules with equal templates still describe differently.
std::string EQRewriteRule::description() const
{
    char base[64];
    std::snprintf(base, sizeof base, "<EQRewriteRule: %p>", static_cast<const void *>(this));
    return std::string(base) + " (" + m_template->description() + " => " + m_replacement->description() + ")";
}

// Bindings hold the matched subtrees themselves, not copies. Entries added before a failed match
// are not removed, so every caller starts from an empty list.
bool EQRewriteRule::match(const EQExpression &pattern, const EQExpressionPtr &expression, Bindings &bindings)
{
    const EQExpression &target = *expression;
    switch (pattern.expressionType()) {
    case EQExpressionType::Number:
    case EQExpressionType::Variable:
        return pattern.isEqual(target);
    case EQExpressionType::Function:
        break;
    }
    const std::string &name = pattern.function();
    const Placeholder kind = placeholderKind(name);
    const EQExpressionType type = target.expressionType();
    // A repeated placeholder must match a structurally equal subtree each time: "__exp1 - __exp1"
    // matches subtract(x,x) but not subtract(x,y).
    if (kind == Placeholder::Expression || (kind == Placeholder::Number && type == EQExpressionType::Number)
        || (kind == Placeholder::Variable && type == EQExpressionType::Variable)
        || (kind == Placeholder::Function && type == EQExpressionType::Function)) {
        if (const EQExpressionPtr *bound = findBinding(bindings, name))
            return (*bound)->isEqual(target);
        bindings.emplace_back(name, expression);
        return true;
    }
    // A placeholder whose kind the target lacks falls through to here and is compared as an
    // ordinary function name. Otherwise names (both lower-cased) and arities must agree, and the
    // arguments are matched left to right into the same bindings.
    if (type != EQExpressionType::Function || target.function() != name)
        return false;
    const auto &patternArguments = pattern.arguments();
    const auto &targetArguments = target.arguments();
    if (patternArguments.size() != targetArguments.size())
        return false;
    for (size_t i = 0; i < patternArguments.size(); ++i) {
        if (!match(*patternArguments[i], targetArguments[i], bindings))
            return false;
    }
    return true;
}

// Bound placeholders are replaced by their subtrees. An unbound placeholder name stays a function
// node of that name. Returns null when a node cannot be built, for instance past the nesting
// limit.
EQExpressionPtr EQRewriteRule::applyBindings(const EQExpressionPtr &pattern, const Bindings &bindings, bool copyBound)
{
    if (pattern->expressionType() != EQExpressionType::Function)
        return pattern->copy(); // a leaf of a shared rule is never handed out, so its parent link stays its own
    if (const EQExpressionPtr *bound = findBinding(bindings, pattern->function()))
        return copyBound ? (*bound)->copy() : *bound;
    std::vector<EQExpressionPtr> arguments;
    arguments.reserve(pattern->arguments().size());
    for (const EQExpressionPtr &argument : pattern->arguments()) {
        EQExpressionPtr applied = applyBindings(argument, bindings, copyBound);
        if (!applied)
            return nullptr;
        arguments.push_back(std::move(applied));
    }
    return EQExpression::functionExpressionWithFunction(
        static_cast<const EQFunctionExpression &>(*pattern).name(), std::move(arguments));
}

// A condition that fails to evaluate, evaluates to 0, or evaluates to NaN (where x == x is false)
// stops the rule. For example, "__exp1 / __exp1" on divide(y,y) applies only if "y != 0" evaluates
// to nonzero.
bool EQRewriteRule::applies(const EQExpressionPtr &expression, EQMathEvaluator &evaluator, Bindings &bindings) const
{
    if (!match(*m_template, expression, bindings))
        return false;
    if (!m_condition)
        return true;
    // The condition tree is temporary, so bound subtrees are copied into it. Sharing them would
    // aim their parent links at a node that is destroyed right after, which clears those links.
    EQExpressionPtr condition = applyBindings(m_condition, bindings, true);
    if (!condition)
        return false;
    EQSubstitutions substitutions;
    for (const auto &[name, value] : bindings)
        substitutions.emplace(name, value);
    EQError ignored;
    const auto value = evaluator.evaluateExpression(*condition, substitutions, &ignored);
    if (!value)
        return false;
    const double x = value->toDouble();
    return x != 0 && x == x;
}

bool EQRewriteRule::ruleMatchesExpression(const EQExpression &expression, EQMathEvaluator &evaluator) const
{
    Bindings bindings;
    // shared_from_this requires `expression` to be owned by a shared_ptr.
    return applies(expression.shared_from_this(), evaluator, bindings);
}

// Returns the input pointer itself when the rule does not apply or the replacement cannot be
// built, so callers detect a change by comparing pointers.
EQExpressionPtr EQRewriteRule::expressionByRewritingExpression(
    const EQExpressionPtr &expression, EQMathEvaluator &evaluator) const
{
    Bindings bindings;
    if (!applies(expression, evaluator, bindings))
        return expression;
    EQExpressionPtr replaced = applyBindings(m_replacement, bindings, false);
    return replaced ? replaced : expression;
}

EQExpressionPtr EQRewriteRule::expressionByRewritingTree(
    const EQExpressionPtr &expression, EQMathEvaluator &evaluator) const
{
    // Only a lone placeholder template can match a leaf, so leaves are visited only for such a
    // rule.
    if (expression->expressionType() != EQExpressionType::Function && !m_templateIsPlaceholder)
        return expression; // a function template cannot match a leaf, and a leaf has no children
    // Top-down: the rule at a node, then (if it did not apply there) in each argument. Along an operator chain
    // the first arguments are visited in a loop, then the second arguments on the way back up, deepest first,
    // as the recursion would.
    EQSmallStack<const EQFunctionExpression *, 16> links;
    const EQExpressionPtr *node = &expression;
    EQExpressionPtr result;
    for (;;) {
        EQExpressionPtr replaced = expressionByRewritingExpression(*node, evaluator);
        // The walk descends into a first argument only when this node was left unchanged and
        // asChainLink yields a node. Otherwise the result for this node is settled here.
        const EQFunctionExpression *link = replaced == *node ? asChainLink(**node) : nullptr;
        if (!link) {
            // A replaced node is not searched again by this rule in this walk. A later pass gets
            // another chance at it.
            result = replaced != *node ? std::move(replaced) : rewriteArguments(*node, nullptr, evaluator);
            break;
        }
        links.push(link);
        node = &link->arguments()[0];
    }
    while (!links.empty())
        result = rewriteArguments(links.pop()->shared_from_this(), std::move(result), evaluator);
    return result;
}

// Copy-on-write: `rewritten` stays empty while every argument is unchanged. For arguments (a,b,c)
// where b becomes b', it is filled as [a], then b', then c. With no change, or a failed rebuild,
// the original node is returned.
EQExpressionPtr EQRewriteRule::rewriteArguments(
    const EQExpressionPtr &expression, EQExpressionPtr first, EQMathEvaluator &evaluator) const
{
    if (expression->expressionType() != EQExpressionType::Function)
        return expression;
    const auto &arguments = expression->arguments();
    std::vector<EQExpressionPtr> rewritten;
    for (size_t i = 0; i < arguments.size(); ++i) {
        EQExpressionPtr argument
            = i == 0 && first ? std::move(first) : expressionByRewritingTree(arguments[i], evaluator);
        if (rewritten.empty() && argument != arguments[i]) {
            rewritten.reserve(arguments.size());
            rewritten.assign(arguments.begin(), arguments.begin() + std::ptrdiff_t(i));
        }
        if (!rewritten.empty() || argument != arguments[i])
            rewritten.push_back(std::move(argument));
    }
    if (rewritten.empty())
        return expression;
    EQExpressionPtr rebuilt = EQExpression::functionExpressionWithFunction(
        static_cast<const EQFunctionExpression &>(*expression).name(), std::move(rewritten));
    return rebuilt ? rebuilt : expression;
}

} // namespace detail

using detail::EQRewriteRule;

// Each row holds a template, a replacement and a condition string. A "parity" condition is not
// parsed; it is built as a tree below.
EQExpressionRewriter::EQExpressionRewriter()
{
    static const char *const kRules[][3] = {
        {"0 + __exp1", "__exp1", ""},
        {"__exp1 + 0", "__exp1", ""},
        {"__exp1 + __exp1", "2 * __exp1", ""},
        {"__exp1 - __exp1", "0", ""},
        {"1 * __exp1", "__exp1", ""},
        {"__exp1 * 1", "__exp1", ""},
        {"__exp1 * __exp1", "__exp1 ** 2", ""},
        {"__num1 * __var1", "__var1 * __num1", ""},
        {"0 * __exp1", "0", ""},
        {"__exp1 * 0", "0", ""},
        {"--__exp1", "__exp1", ""},
        {"abs(-__exp1)", "abs(__exp1)", ""},
        {"exp(__exp1) * exp(__exp2)", "exp(__exp1 + __exp2)", ""},
        {"(__exp1 ** __exp3) * (__exp2 ** __exp3)", "(__exp1 * __exp2) ** __exp3", ""},
        {"__exp1 ** 0", "1", ""},
        {"__exp1 ** 1", "__exp1", ""},
        {"sqrt(__exp1 ** 2)", "abs(__exp1)", ""},
        {"dtor(rtod(__exp1))", "__exp1", ""},
        {"rtod(dtor(__exp1))", "__exp1", ""},
        {"__exp1 / __exp1", "1", "__exp1 != 0"},
        {"(__exp1 * __exp2) / __exp2", "__exp1", "__exp2 != 0"},
        {"(__exp2 * __exp1) / __exp2", "__exp1", "__exp2 != 0"},
        {"__exp2 / (__exp2 * __exp1)", "1/__exp1", "__exp2 != 0"},
        {"__exp2 / (__exp1 * __exp2)", "1/__exp1", "__exp2 != 0"},
        {"nthroot(pow(__exp1, __exp2), __exp2)", "abs(__exp1)", "parity 0"},
        {"nthroot(pow(__exp1, __exp2), __exp2)", "__exp1", "parity 1"},
        {"abs(__exp1)", "__exp1", "__exp1 >= 0"},
    };
    // The parity conditions read "%" as modulo whatever the shared set makes of "%": they are built as the
    // trees l_eq(mod(__exp2, 2), 0) and l_eq(mod(__exp2, 2), 1).
    const auto parity = [](int remainder) {
        using E = EQExpression;
        EQExpressionPtr exp2 = E::functionExpressionWithFunction("__exp2", {});
        EQExpressionPtr mod = E::functionExpressionWithFunction("mod", {exp2, E::numberExpressionWithNumber(2.0)});
        return E::functionExpressionWithFunction("l_eq", {mod, E::numberExpressionWithNumber(double(remainder))});
    };
    m_rules.reserve(std::size(kRules));
    for (const auto &rule : kRules) {
        const std::string_view condition = rule[2];
        if (condition.starts_with("parity")) {
            EQError error;
            // Only the template and replacement are parsed here; the rule is then rebuilt with the
            // parity tree as its condition. A parse failure drops the rule without a log message.
            // For example, nthroot(pow(x,4),4) becomes abs(x), since mod(4,2) is 0.
            auto built = EQRewriteRule::rewriteRuleWithTemplate(rule[0], rule[1], {}, &error);
            if (built)
                m_rules.emplace_back(
                    built->templateExpression(), built->replacement(), parity(condition.back() == '1' ? 1 : 0));
            continue;
        }
        // addRewriteRule takes the replacement first and the template second.
        addRewriteRule(rule[1], rule[0], condition);
    }
}

EQExpressionRewriter &EQExpressionRewriter::defaultRewriter()
{
    // Built once, on the first call. Every caller shares this one instance, so rules added to it
    // affect them all.
    static EQExpressionRewriter rewriter;
    return rewriter;
}

// A rule that fails to parse is logged and skipped; nothing is reported to the caller.
void EQExpressionRewriter::addRewriteRule(
    std::string_view replacement, std::string_view templateString, std::string_view condition)
{
    EQError error;
    auto rule = EQRewriteRule::rewriteRuleWithTemplate(templateString, replacement, condition, &error);
    if (!rule) {
        log("error creating rule: " + error.message);
        return;
    }
    m_rules.push_back(std::move(*rule));
}

void EQExpressionRewriter::addRule(detail::EQRewriteRule rule)
{
    m_rules.push_back(std::move(rule));
}

// Each pass simplifies first (a failure keeps the current tree) and then runs every rule in list
// order, each on the previous rule's output. For multiply(1,add(x,0)), pass one applies "__exp1 +
// 0" to give multiply(1,x), then "1 * __exp1" to give x. Pass two sees the leaf x and returns it.
EQExpressionPtr EQExpressionRewriter::expressionByRewritingExpression(
    const EQExpressionPtr &expression, EQMathEvaluator &evaluator) const
{
    if (!expression)
        return nullptr;
    EQExpressionPtr current = expression;
    for (int passes = 0;;) {
        EQError ignored;
        EQExpressionPtr simplified = current->simplifiedExpressionWithEvaluator(&evaluator, &ignored);
        if (!simplified)
            simplified = current;
        // A number or variable (what an all-constant expression folds to) can only be matched by a template
        // that is a lone placeholder, and a default rule never is one.
        if (simplified->expressionType() != EQExpressionType::Function
            && std::none_of(
                m_rules.begin(), m_rules.end(), [](const EQRewriteRule &rule) { return rule.templateIsPlaceholder(); }))
            return simplified;
        EQExpressionPtr rewritten = simplified;
        bool changed = false;
        for (const EQRewriteRule &rule : m_rules) {
            EQExpressionPtr next = rule.expressionByRewritingTree(rewritten, evaluator);
            if (next != rewritten) {
                rewritten = std::move(next);
                changed = true;
            }
        }
        if (!changed)
            return simplified;
        // Once kMaximumPasses passes have each changed something, the loop stops and returns the
        // last simplified tree.
        if (++passes >= kMaximumPasses) {
            log("ABORT: replacement limit reached");
            return simplified;
        }
        current = std::move(rewritten);
    }
}

} // namespace eq
