#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eq
{

enum class EQOperatorArity { Unknown = 0, Unary = 1, Binary = 2 };
enum class EQOperatorAssociativity { Left = 0, Right = 1 };

class EQMathOperator;
using EQMathOperatorPtr = std::shared_ptr<EQMathOperator>;

/// One operator: the function that evaluates it, the texts that spell it (lower case), its arity,
/// associativity and precedence (larger binds tighter). Operators are shared by reference between the sets and
/// tokens that use them, so a change of associativity or precedence is seen by every lookup.
class EQMathOperator
{
public:
    /// Stores the fields as given.
    EQMathOperator(std::string function,
        std::vector<std::string> tokens,
        EQOperatorArity arity,
        long precedence,
        EQOperatorAssociativity associativity);

    /// The checked form: throws std::invalid_argument "Unable to create operator with unknown arity" for
    /// arity Unknown and "Invalid operator token: …" for a token that fails validation. Tokens are
    /// lower-cased; the precedence starts at 0.
    static EQMathOperatorPtr operatorWithFunction(std::string function,
        std::vector<std::string> tokens,
        EQOperatorArity arity,
        EQOperatorAssociativity associativity);

    [[nodiscard]] const std::string &function() const { return m_function; }
    [[nodiscard]] const std::vector<std::string> &tokens() const { return m_tokens; }
    [[nodiscard]] EQOperatorArity arity() const { return m_arity; }
    [[nodiscard]] EQOperatorAssociativity associativity() const { return m_associativity; }
    void setAssociativity(EQOperatorAssociativity associativity) { m_associativity = associativity; }
    [[nodiscard]] long precedence() const { return m_precedence; }
    void setPrecedence(long precedence) { m_precedence = precedence; }

    /// Appends spellings, lower-cased.
    void addTokens(const std::vector<std::string> &tokens);

    /// "<EQMathOperator: 0x…> {(-, −) => subtract(), Arity: Binary, Assoc: Left, Precedence: 13}"
    [[nodiscard]] std::string description() const;
    /// A new operator with the same five fields.
    [[nodiscard]] EQMathOperatorPtr copy() const;

    /// A valid token starts with none of: digit, double quote, "$", apostrophe, "."; and neither starts nor
    /// ends with whitespace or a newline.
    static bool isValidToken(const std::string &token);

    /// The operator for a function name, or for a token text, in the shared default set.
    static EQMathOperatorPtr infoForOperatorFunction(const std::string &function);
    static std::vector<EQMathOperatorPtr> infosForOperatorToken(const std::string &token);

    /// The functions the tokenizer and parser single out, named once at construction so that they compare
    /// roles instead of names.
    enum class Role : unsigned char {
        Other,
        Add,
        Subtract,
        Positive,
        Negate,
        Multiply,
        OpenParen,
        CloseParen,
        Comma,
        LogicalNot,
        Factorial,
    };
    [[nodiscard]] Role role() const { return m_role; }
    /// The index of the function among the standard functions when its name is in lower case (-1 for
    /// another function), or kFunctionNotLowercase: the parser then builds its nodes without a lookup.
    [[nodiscard]] int standardFunctionIndex() const { return m_standardFunctionIndex; }
    static constexpr int kFunctionNotLowercase = -2;

    /// The default operator list, built once and shared: the very objects the default set holds.
    static const std::vector<EQMathOperatorPtr> &defaultOperators();
    /// A fresh list of the default operators with the precedences of the table, for sets other than the
    /// shared default set, so that their precedence shifts never reach the shared operators.
    static std::vector<EQMathOperatorPtr> makeDefaultOperators();

private:
    std::string m_function;
    std::vector<std::string> m_tokens;
    EQOperatorArity m_arity;
    EQOperatorAssociativity m_associativity;
    long m_precedence;
    Role m_role;
    int m_standardFunctionIndex;
};

/// Words used in descriptions: "Unknown"/"Unary"/"Binary" and "Left"/"Right".
const char *arityName(EQOperatorArity arity);
const char *associativityName(EQOperatorAssociativity associativity);

} // namespace eq
