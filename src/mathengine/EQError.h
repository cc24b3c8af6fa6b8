#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eq
{

/// The error domain of every engine error.
inline constexpr std::string_view kEQErrorDomain = "com.quillon.eqmathparser";
/// Extra key of code 14: the name of the variable that could not be resolved.
inline constexpr std::string_view kEQErrorVariableKey = "com.quillon.eqmathparser.Variable";
/// Extra key of code 15: the name of the function that could not be resolved.
inline constexpr std::string_view kEQErrorFunctionKey = "com.quillon.eqmathparser.Function";

/// The engine's error codes. Each code names the stage that reports it; the example is an input that produces it.
enum class EQErrorCode : int {
    InvalidFormat = 1, ///< "()", "", "x y" after reduction, and expressions nested deeper than kEQMaxNestingDepth
    InvalidOperator
    = 2, ///< an operator scan at a character that starts no operator (replaced by code 3 if that fails too)
    InvalidIdentifier = 3, ///< "@" with "@" an operator character of a custom set that forms no operator alone
    InvalidVariable = 4, ///< "$" alone, or "'abc" without its closing quote
    InvalidNumber = 5, ///< "0xg": a hexadecimal prefix without a digit
    UnknownPrecedence = 6, ///< an ambiguous operator text that the context rules cannot resolve
    ImbalancedParentheses = 7, ///< "(1+2", "f(1"
    UnknownArity = 8, ///< "1,2" outside an argument list
    MissingLeftOperandBinary = 9, ///< "*2"
    MissingRightOperandBinary = 10, ///< "1+"
    MissingLeftOperandUnary = 11, ///< "(!)" with "!" read as a postfix operator standing alone
    MissingRightOperandUnary = 12, ///< "-", "2*-"
    MissingOperands = 13, ///< "(*)"
    UnresolvedVariable = 14, ///< "$x" with no value for x
    UnresolvedFunction = 15, ///< "foo(1)" with nothing registered
    InvalidReturnType = 16, ///< a registered function that returns a variable node
    InvalidArgumentCount = 17, ///< "add(1)", "sum()", "random(1,2,3)"
    InvalidArgument = 18, ///< a function node built with a missing argument
};

/// An engine error: a value, never an exception. `userInfo` holds the extra keys (code 14 and 15).
struct EQError {
    std::string domain;
    EQErrorCode code = EQErrorCode::InvalidFormat;
    std::string message;
    std::map<std::string, std::string> userInfo;

    /// The localized description: the message.
    [[nodiscard]] const std::string &localizedDescription() const { return message; }
    [[nodiscard]] int codeValue() const { return static_cast<int>(code); }
};

/// Every message the engine reports, in one table (EQError.cpp). `%s` marks the places filled in, in order.
enum class EQMessage {
    NilToken,
    InvalidFormat,
    UnableToCreateExpression,
    NestingTooDeep,
    EvaluationTooDeep,
    InvalidOperator,
    UnableToParseIdentifier,
    VariableNameTooShort,
    UnterminatedQuotedVariable,
    UnableToParseNumber,
    UnableToParseHexNumber,
    UnknownPrecedence,
    ImbalancedParentheses,
    MissingParenthesesAfterFunction,
    UnknownArity,
    NoLeftOperandBinary,
    NoRightOperandBinary,
    NoLeftOperandUnary,
    NoRightOperandUnary,
    MissingOperands,
    UnresolvedVariable,
    UnresolvedFunction,
    InvalidReturnType,
    RequiresArguments,
    RequiresAtLeastArguments,
    RandomArgumentCount,
    FunctionArgumentsMustBeExpressions,
};

/// Builds the error of a message, with the arguments filled in.
EQError makeError(EQMessage message, std::initializer_list<std::string_view> arguments = {});

/// Stores `error` into `slot` unless the slot is absent or already holds an error: the first error wins.
void reportError(EQError *slot, EQError error);

/// True when the slot exists and holds an error (its message is set).
inline bool hasError(const EQError *slot)
{
    return slot && !slot->domain.empty();
}

/// The deepest nesting the engine accepts in one expression: parenthesis levels, function calls, prefix and
/// postfix operators, and operands nested on the right (the depth of EQExpression). The links of a chain of
/// binary operators do not nest: "1+2+…+n" is accepted at any length. Deeper input fails with code 1
/// "expression nested too deeply: more than 256 levels" instead of recursing without bound.
inline constexpr int kEQMaxNestingDepth = 256;
/// The deepest chain of nested evaluations (through substitutions, aliases, registered functions, and chains of
/// two-argument functions that are not evaluated in a loop, such as registered ones). Deeper evaluation fails
/// with code 1 "evaluation nested too deeply: more than 1024 levels".
inline constexpr int kEQMaxEvaluationDepth = 1024;

/// The engine's log lines ("ABORT: replacement limit reached", "error: …"). By default they go to stderr;
/// an application routes them to its own log, and tests capture them.
using EQLogHandler = std::function<void(std::string_view line)>;
void setLogHandler(EQLogHandler handler);
void log(std::string_view line);

} // namespace eq
