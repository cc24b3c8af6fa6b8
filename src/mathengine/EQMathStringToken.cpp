/*
 * Builds expression tokens and answers operator questions about them. A number token carries its
 * parsed value. An operator token points at one operator, or is marked ambiguous while its text
 * names several, until the tokenizer resolves it. While a token is ambiguous or has no operator,
 * the operator accessors return neutral values: no function, Unknown arity, precedence -1 and
 * Left.
 */
#include "EQMathStringToken.h"

#include "EQError.h"

namespace eq
{

EQMathStringToken::EQMathStringToken(std::string token, EQTokenType type) : m_token(std::move(token)), m_tokenType(type)
{
}

std::optional<EQMathStringToken> EQMathStringToken::mathStringTokenWithToken(
    std::string token, EQTokenType type, const EQMathOperatorSet *operatorSet)
{
    // Built in place inside the optional, so the text is moved only once.
    std::optional<EQMathStringToken> result(std::in_place, std::move(token), type);
    if (type == EQTokenType::Number) {
        if (const auto value = EQNumber::fromText(result->m_token)) {
            result->m_numberValue = *value;
        } else {
            log("supposedly invalid number: " + result->m_token);
            // A text that EQNumber cannot read still yields a token, with the value 0.
            result->m_numberValue = EQNumber::literal(0, EQDecimal());
        }
    } else if (type == EQTokenType::Operator) {
        const EQMathOperatorSet &set = operatorSet ? *operatorSet : *EQMathOperatorSet::defaultOperatorSet();
        const auto &operators = set.operatorsForToken(result->m_token);
        // An empty list means the text is no operator in this set, so no token is made.
        if (operators.empty())
            return std::nullopt;
        if (operators.size() == 1)
            result->m_operator = operators.front();
        else
            result->m_ambiguous = true;
    }
    return result;
}

// With anything other than exactly one operator, the token is ambiguous and holds no operator.
EQMathStringToken::EQMathStringToken(std::string token, const std::vector<EQMathOperatorPtr> &operators)
    : m_token(std::move(token))
    , m_tokenType(EQTokenType::Operator)
    , m_operator(operators.size() == 1 ? operators.front() : nullptr)
    , m_ambiguous(operators.size() != 1)
{
}

EQMathStringToken::EQMathStringToken(std::string token, const EQNumber &value)
    : m_token(std::move(token)), m_tokenType(EQTokenType::Number), m_numberValue(value)
{
}

std::string EQMathStringToken::operatorType() const
{
    if (m_tokenType != EQTokenType::Operator)
        return {};
    return m_ambiguous || !m_operator ? std::string("invalid") : m_operator->function();
}

const std::string &EQMathStringToken::operatorFunction() const
{
    // A static empty string, so the returned reference outlives any token.
    static const std::string empty;
    return m_operator && !m_ambiguous ? m_operator->function() : empty;
}

void EQMathStringToken::resolveToOperatorFunction(const std::string &function, const EQMathOperatorSet *operatorSet)
{
    const EQMathOperatorSet &set = operatorSet ? *operatorSet : *EQMathOperatorSet::defaultOperatorSet();
    m_operator = set.operatorForFunction(function);
    // An unknown function name leaves the token ambiguous with no operator.
    m_ambiguous = !m_operator;
}

std::string EQMathStringToken::description() const
{
    return m_tokenType == EQTokenType::Variable ? "$" + m_token : m_token;
}

std::string EQMathStringToken::debugDescription() const
{
    std::string text = description();
    if (m_tokenType != EQTokenType::Operator)
        return text;
    // While the token is ambiguous, these accessors produce "UNK", precedence -1, "LEFT" and
    // function:invalid.
    const EQOperatorArity arity = operatorArity();
    text += " (arity:";
    text += arity == EQOperatorArity::Binary ? "BIN" : arity == EQOperatorArity::Unary ? "UN" : "UNK";
    text += ", precedence:" + std::to_string(operatorPrecedence());
    text += ", associativity:";
    text += operatorAssociativity() == EQOperatorAssociativity::Right ? "RIGHT" : "LEFT";
    text += ", function:" + operatorType() + ")";
    return text;
}

} // namespace eq
