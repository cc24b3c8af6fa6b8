#pragma once

#include "EQError.h"
#include "EQExpression.h"
#include "EQMathOperatorSet.h"
#include "EQMathStringTokenizer.h"

#include <memory>
#include <string_view>

namespace eq
{

namespace detail
{
class EQTermArena;
}

/// Turns a tokenizer's tokens into an expression tree: first groups them into terms (one level per
/// parenthesis pair and function call), then reduces each group by repeatedly applying its operator of
/// highest precedence (the leftmost, or the rightmost of several right-associative ones). "1+2*3" gives
/// add(1,multiply(2,3)).
///
/// Nesting deeper than kEQMaxNestingDepth (parentheses, calls or chained operators) fails with code 1
/// "expression nested too deeply: more than 256 levels" instead of recursing without bound.
class EQParser
{
public:
    /// Tokenizes with the default operator set; null with the tokenizer's error if that fails.
    static std::unique_ptr<EQParser> parserWithString(std::string_view string, EQError *error = nullptr);
    /// Null for a null tokenizer.
    static std::unique_ptr<EQParser> parserWithTokenizer(
        std::shared_ptr<EQMathStringTokenizer> tokenizer, EQError *error = nullptr);

    /// Rewinds the tokenizer, builds the terms, resolves them and returns the tree, or null and the first error.
    EQExpressionPtr parsedExpressionWithError(EQError *error = nullptr);

    /// The associativity of the set's operator for a function name (Left when there is none).
    [[nodiscard]] EQOperatorAssociativity associativityForOperatorFunction(const std::string &function) const;
    [[nodiscard]] const EQMathOperatorSetPtr &operatorSet() const { return m_operatorSet; }
    [[nodiscard]] const std::shared_ptr<EQMathStringTokenizer> &tokenizer() const { return m_tokenizer; }

    /// The arena of the parse in progress (for the terms that reduction creates).
    [[nodiscard]] detail::EQTermArena &termArena() const { return *m_arena; }

private:
    explicit EQParser(std::shared_ptr<EQMathStringTokenizer> tokenizer);

    detail::EQTermArena *m_arena = nullptr;

    std::shared_ptr<EQMathStringTokenizer> m_tokenizer;
    EQMathOperatorSetPtr m_operatorSet;
};

} // namespace eq
