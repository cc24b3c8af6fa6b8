#pragma once

#include "EQMathOperatorSet.h"
#include "EQNumber.h"

#include <memory>
#include <optional>
#include <string>

namespace eq
{

enum class EQTokenType { Number = 0, Operator = 1, Function = 2, Variable = 3 };

/// One token of an expression. Operator text is lower case; function and variable names keep their case; a
/// quoted variable holds its unescaped name. An operator token refers to its operator, or is ambiguous while
/// two or more operators share its text (until `resolveToOperatorFunction`).
class EQMathStringToken
{
public:
    /// Builds a token, looking operators up in `operatorSet` (the shared default set when null). An operator
    /// text that no operator uses gives no token. A number whose text is not a decimal number logs
    /// "supposedly invalid number: …" and takes the value 0.
    static std::optional<EQMathStringToken> mathStringTokenWithToken(
        std::string token, EQTokenType type, const EQMathOperatorSet *operatorSet = nullptr);

    [[nodiscard]] const std::string &token() const { return m_token; }
    [[nodiscard]] EQTokenType tokenType() const { return m_tokenType; }
    [[nodiscard]] const EQNumber &numberValue() const { return m_numberValue; }
    [[nodiscard]] bool isAmbiguous() const { return m_ambiguous; }
    [[nodiscard]] const EQMathOperatorPtr &operatorInfo() const { return m_operator; }

    /// The operator's function name, or "invalid" while ambiguous; empty for other tokens.
    [[nodiscard]] std::string operatorType() const;
    [[nodiscard]] EQOperatorArity operatorArity() const
    {
        return m_operator && !m_ambiguous ? m_operator->arity() : EQOperatorArity::Unknown;
    }
    [[nodiscard]] long operatorPrecedence() const { return m_operator && !m_ambiguous ? m_operator->precedence() : -1; }
    [[nodiscard]] EQOperatorAssociativity operatorAssociativity() const
    {
        return m_operator && !m_ambiguous ? m_operator->associativity() : EQOperatorAssociativity::Left;
    }
    /// The operator's function name, or "" while ambiguous or for other tokens.
    [[nodiscard]] const std::string &operatorFunction() const;
    /// The role of the operator's function (EQMathOperator::Role::Other while ambiguous or for other tokens).
    [[nodiscard]] EQMathOperator::Role operatorRole() const
    {
        return m_operator && !m_ambiguous ? m_operator->role() : EQMathOperator::Role::Other;
    }

    /// Points the token at the set's operator for `function`; it is ambiguous again when there is none.
    void resolveToOperatorFunction(const std::string &function, const EQMathOperatorSet *operatorSet = nullptr);

    /// Points the token at `op`; it is ambiguous again when `op` is null.
    void resolveToOperator(EQMathOperatorPtr op)
    {
        m_operator = std::move(op);
        m_ambiguous = !m_operator;
    }

    /// The token text, with a leading "$" for variables.
    [[nodiscard]] std::string description() const;
    /// The description plus, for operators, " (arity:BIN, precedence:13, associativity:LEFT, function:add)".
    [[nodiscard]] std::string debugDescription() const;

    EQMathStringToken(std::string token, EQTokenType type);
    /// An operator token for operators already looked up (the tokenizer's longest match).
    EQMathStringToken(std::string token, const std::vector<EQMathOperatorPtr> &operators);
    /// A number token whose value is already read from its text (the tokenizer's number scan).
    EQMathStringToken(std::string token, const EQNumber &value);

private:
    std::string m_token;
    EQTokenType m_tokenType;
    EQNumber m_numberValue;
    EQMathOperatorPtr m_operator;
    bool m_ambiguous = false;
};

} // namespace eq
