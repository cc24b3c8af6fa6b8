/*
 * Describes infix, prefix and postfix operators: each maps one or more lower-cased tokens to a
 * function name, with an arity, precedence and associativity. At construction an operator also
 * stores a role enum and the function's standard library index, so later steps need not compare
 * names. The default table is built once into a static list, while the lookup helpers go through
 * the shared default operator set. A token must not begin with a digit, quote, dollar sign or dot,
 * nor begin or end with whitespace.
 */
#include "EQMathOperator.h"

#include "EQMathOperatorSet.h"
#include "detail/EQFunctionEvaluator.h"
#include "detail/EQUnicode.h"

#include <cstdio>
#include <stdexcept>

namespace eq
{

const char *arityName(EQOperatorArity arity)
{
    // Unknown and any value outside the enum both give "Unknown".
    switch (arity) {
    case EQOperatorArity::Unary:
        return "Unary";
    case EQOperatorArity::Binary:
        return "Binary";
    case EQOperatorArity::Unknown:
        break;
    }
    return "Unknown";
}

const char *associativityName(EQOperatorAssociativity associativity)
{
    // Anything but Right prints as Left.
    return associativity == EQOperatorAssociativity::Right ? "Right" : "Left";
}

namespace
{

EQMathOperator::Role roleOf(const std::string &function)
{
    using Role = EQMathOperator::Role;
    // Exact, case-sensitive names; a function not listed gets Role::Other.
    static const std::pair<const char *, Role> kRoles[] = {
        {"add", Role::Add},
        {"subtract", Role::Subtract},
        {"positive", Role::Positive},
        {"negate", Role::Negate},
        {"multiply", Role::Multiply},
        {"open_paren", Role::OpenParen},
        {"close_paren", Role::CloseParen},
        {"comma", Role::Comma},
        {"l_not", Role::LogicalNot},
        {"factorial", Role::Factorial},
    };
    for (const auto &[name, role] : kRoles) {
        if (function == name)
            return role;
    }
    return Role::Other;
}

} // namespace

EQMathOperator::EQMathOperator(std::string function,
    std::vector<std::string> tokens,
    EQOperatorArity arity,
    long precedence,
    EQOperatorAssociativity associativity)
    : m_function(std::move(function))
    , m_tokens(std::move(tokens))
    , m_arity(arity)
    , m_associativity(associativity)
    , m_precedence(precedence)
    , m_role(roleOf(m_function))
    , m_standardFunctionIndex(detail::lowercased(m_function) == m_function
              ? detail::EQFunctionEvaluator::standardFunctionIndex(m_function)
              : kFunctionNotLowercase)
{
}

EQMathOperatorPtr EQMathOperator::operatorWithFunction(
    std::string function, std::vector<std::string> tokens, EQOperatorArity arity, EQOperatorAssociativity associativity)
{
    // Throws for Unknown arity or any invalid token and always sets precedence to 0. Tokens are
    // lower-cased before the check, so the message shows the lower-cased form. The default table
    // calls the constructor directly, which is what lets comma have Unknown arity.
    if (arity == EQOperatorArity::Unknown)
        throw std::invalid_argument("Unable to create operator with unknown arity");
    for (std::string &token : tokens) {
        token = detail::lowercased(token);
        if (!isValidToken(token))
            throw std::invalid_argument("Invalid operator token: " + token);
    }
    return std::make_shared<EQMathOperator>(std::move(function), std::move(tokens), arity, 0, associativity);
}

void EQMathOperator::addTokens(const std::vector<std::string> &tokens)
{
    // Appended in order after lower-casing; duplicates are kept.
    for (const std::string &token : tokens)
        m_tokens.push_back(detail::lowercased(token));
}

std::string EQMathOperator::description() const
{
    char base[64];
    // The address prefix goes into a fixed buffer that snprintf truncates if needed. A result
    // reads like "<EQMathOperator: …> {(+) => add(), Arity: Binary, Assoc: Left, Precedence: 13}".
    std::snprintf(base, sizeof base, "<EQMathOperator: %p>", static_cast<const void *>(this));
    std::string joined;
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        if (i)
            joined += ", ";
        joined += m_tokens[i];
    }
    return std::string(base) + " {(" + joined + ") => " + m_function + "(), Arity: " + arityName(m_arity)
        + ", Assoc: " + associativityName(m_associativity) + ", Precedence: " + std::to_string(m_precedence) + "}";
}

EQMathOperatorPtr EQMathOperator::copy() const
{
    // A new object with the same fields; the constructor recomputes role and library index from
    // the function name.
    return std::make_shared<EQMathOperator>(m_function, m_tokens, m_arity, m_precedence, m_associativity);
}

bool EQMathOperator::isValidToken(const std::string &token)
{
    // Empty is rejected before decoding, so front() and back() read only decoded characters. Only
    // the first character is checked against the forbidden set, and only the first and last
    // against whitespace.
    if (token.empty())
        return false;
    const std::u32string chars = detail::decodeUtf8(token);
    const char32_t first = chars.front();
    if ((first >= '0' && first <= '9') || first == '"' || first == '$' || first == '\'' || first == '.')
        return false;
    return !detail::isWhitespaceOrNewline(first) && !detail::isWhitespaceOrNewline(chars.back());
}

EQMathOperatorPtr EQMathOperator::infoForOperatorFunction(const std::string &function)
{
    // Looks in the shared default set, not in any evaluator's own set.
    return EQMathOperatorSet::defaultOperatorSet()->operatorForFunction(function);
}

std::vector<EQMathOperatorPtr> EQMathOperator::infosForOperatorToken(const std::string &token)
{
    // Tokens such as "-", "+" and "!" appear in two entries, so this can return more than one
    // operator.
    return EQMathOperatorSet::defaultOperatorSet()->operatorsForToken(token);
}

std::vector<EQMathOperatorPtr> EQMathOperator::makeDefaultOperators()
{
    using A = EQOperatorArity;
    constexpr auto L = EQOperatorAssociativity::Left;
    constexpr auto R = EQOperatorAssociativity::Right;
    const auto op = [](const char *function,
                        std::vector<std::string> tokens,
                        A arity,
                        long precedence,
                        EQOperatorAssociativity associativity) {
        return std::make_shared<EQMathOperator>(function, std::move(tokens), arity, precedence, associativity);
    };
    // No platform evaluator is asked how "2 ** 3 ** 2" groups: pow is Left here, and the calculator makes it
    // Right.
    return {
        op("l_or", {"||", "∨"}, A::Binary, 0, L),
        op("l_and", {"&&", "∧"}, A::Binary, 1, L),
        op("l_eq", {"==", "="}, A::Binary, 2, L),
        op("l_neq", {"!="}, A::Binary, 2, L),
        op("l_lt", {"<"}, A::Binary, 3, L),
        op("l_gt", {">"}, A::Binary, 4, L),
        op("l_ltoe", {"<=", "=<", "≤", "≯"}, A::Binary, 5, L),
        op("l_gtoe", {">=", "=>", "≥", "≮"}, A::Binary, 6, L),
        op("l_not", {"!", "¬"}, A::Unary, 7, R),
        op("or", {"|"}, A::Binary, 8, L),
        op("xor", {"^"}, A::Binary, 9, L),
        op("and", {"&"}, A::Binary, 10, L),
        op("lshift", {"<<"}, A::Binary, 11, L),
        op("rshift", {">>"}, A::Binary, 12, L),
        op("add", {"+"}, A::Binary, 13, L),
        op("subtract", {"-", "\u2212"}, A::Binary, 13, L),
        op("multiply", {"*", "×"}, A::Binary, 14, L),
        op("divide", {"/", "÷"}, A::Binary, 14, L),
        op("not", {"~"}, A::Unary, 15, R),
        op("negate", {"-", "\u2212"}, A::Unary, 16, R),
        op("positive", {"+"}, A::Unary, 16, R),
        op("factorial", {"!"}, A::Unary, 17, L),
        op("dtor", {"\u00ba", "\u00b0"}, A::Unary, 17, L),
        op("pow", {"**"}, A::Binary, 18, L),
        op("open_paren", {"("}, A::Unary, 19, R),
        op("close_paren", {")"}, A::Unary, 19, L),
        op("comma", {","}, A::Unknown, 20, L),
    };
}

// Built on the first call and then shared; later calls return the same list.
const std::vector<EQMathOperatorPtr> &EQMathOperator::defaultOperators()
{
    static const std::vector<EQMathOperatorPtr> list = makeDefaultOperators();
    return list;
}

} // namespace eq
