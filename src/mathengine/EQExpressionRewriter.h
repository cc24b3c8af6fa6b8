#pragma once

#include "EQExpression.h"
#include "detail/EQRewriteRule.h"

#include <memory>
#include <string_view>
#include <vector>

namespace eq
{

class EQMathEvaluator;

/// Simplifies trees by pattern rules: alternates constant folding (simplification) with passes over an
/// ordered rule list until a pass changes nothing, or 256 passes have changed something (then it logs
/// "ABORT: replacement limit reached" and returns the last folded tree). Rewriting never fails and never
/// modifies its input; unchanged subtrees are shared, not copied.
///
/// Placeholders in rule strings are bare identifiers: "__exp…" matches any expression, "__num…" a number,
/// "__var…" a variable, "__func…" a function; one name stands for one subtree within a rule.
class EQExpressionRewriter
{
public:
    /// The 27 default rules, in order.
    EQExpressionRewriter();

    /// The shared rewriter, created once (thread-safely) on first use. Its rule list is not synchronised.
    static EQExpressionRewriter &defaultRewriter();

    /// Parses the three strings with the shared default operator set and appends the rule. A template or
    /// replacement that does not parse, or a template that is not a function, logs "error creating rule: …"
    /// and adds nothing. The condition may be empty.
    void addRewriteRule(std::string_view replacement, std::string_view templateString, std::string_view condition = {});
    /// Appends an already built rule.
    void addRule(detail::EQRewriteRule rule);

    [[nodiscard]] const std::vector<detail::EQRewriteRule> &rules() const { return m_rules; }

    EQExpressionPtr expressionByRewritingExpression(
        const EQExpressionPtr &expression, EQMathEvaluator &evaluator) const;

    /// The pass limit.
    static constexpr int kMaximumPasses = 256;

private:
    std::vector<detail::EQRewriteRule> m_rules;
};

} // namespace eq
