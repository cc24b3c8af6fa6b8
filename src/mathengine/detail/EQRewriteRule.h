#pragma once

#include "EQError.h"
#include "EQExpression.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eq
{
class EQMathEvaluator;
}

namespace eq::detail
{

/// One rewrite rule: a template (a function node with placeholders), a replacement and an optional
/// condition, which must evaluate to a non-zero number for the rule to apply.
class EQRewriteRule
{
public:
    using Bindings = std::vector<std::pair<std::string, EQExpressionPtr>>;

    EQRewriteRule(EQExpressionPtr templateExpression, EQExpressionPtr replacement, EQExpressionPtr condition);

    /// Parses the three strings (an empty condition is none). Returns nothing and sets `error` if the
    /// template or replacement does not parse or the template is not a function node.
    static std::optional<EQRewriteRule> rewriteRuleWithTemplate(
        std::string_view templateString, std::string_view replacement, std::string_view condition, EQError *error);

    [[nodiscard]] const EQExpressionPtr &templateExpression() const { return m_template; }
    [[nodiscard]] const EQExpressionPtr &replacement() const { return m_replacement; }
    [[nodiscard]] const EQExpressionPtr &condition() const { return m_condition; }
    /// Whether the template is a lone placeholder, the only kind of template that can match a leaf.
    [[nodiscard]] bool templateIsPlaceholder() const { return m_templateIsPlaceholder; }

    /// "<EQRewriteRule: 0x…> (add(0,__exp1()) => __exp1())"
    [[nodiscard]] std::string description() const;

    /// Whether the rule applies at `expression` (template matches and the condition holds).
    bool ruleMatchesExpression(const EQExpression &expression, EQMathEvaluator &evaluator) const;
    /// The replacement at this node if the rule applies, else `expression` itself (the same pointer).
    EQExpressionPtr expressionByRewritingExpression(
        const EQExpressionPtr &expression, EQMathEvaluator &evaluator) const;
    /// The rule applied top-down over a whole tree: a replaced node's children are not visited in this pass.
    EQExpressionPtr expressionByRewritingTree(const EQExpressionPtr &expression, EQMathEvaluator &evaluator) const;

    /// Matches a template node against an expression node, extending the bindings.
    static bool match(const EQExpression &pattern, const EQExpressionPtr &expression, Bindings &bindings);
    /// The pattern with bound placeholders replaced. `copyBound` deep-copies the bound subtrees, so that
    /// building a throw-away tree leaves the parent links of the input alone.
    static EQExpressionPtr applyBindings(const EQExpressionPtr &pattern, const Bindings &bindings, bool copyBound);

private:
    /// `expression` with the rule applied top-down in each argument; `first` is the first argument already
    /// rewritten, or null.
    EQExpressionPtr rewriteArguments(
        const EQExpressionPtr &expression, EQExpressionPtr first, EQMathEvaluator &evaluator) const;
    bool applies(const EQExpressionPtr &expression, EQMathEvaluator &evaluator, Bindings &bindings) const;

    EQExpressionPtr m_template;
    EQExpressionPtr m_replacement;
    EQExpressionPtr m_condition;
    bool m_templateIsPlaceholder;
};

} // namespace eq::detail
