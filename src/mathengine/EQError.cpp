/*
 * Builds engine errors from one message table and routes log lines. makeError looks up a message's
 * code and format, then fills each %s in order. reportError keeps the first error stored in a
 * slot. log and setLogHandler share one mutex and one handler, both function-local statics created
 * on first use.
 */
#include "EQError.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace eq
{

namespace
{

struct MessageSpec {
    EQErrorCode code;
    const char *format;
};

// Indexed by EQMessage.
constexpr MessageSpec kMessages[] = {
    {EQErrorCode::InvalidFormat, "can't create a term with a nil token"},
    {EQErrorCode::InvalidFormat, "invalid format: %s"},
    {EQErrorCode::InvalidFormat, "Unable to create expression from term: %s"},
    {EQErrorCode::InvalidFormat, "expression nested too deeply: more than %s levels"},
    {EQErrorCode::InvalidFormat, "evaluation nested too deeply: more than %s levels"},
    {EQErrorCode::InvalidOperator, "%s is not a valid operator"},
    {EQErrorCode::InvalidIdentifier, "unable to parse identifier"},
    {EQErrorCode::InvalidVariable, "variable names must be at least 1 character long"},
    {EQErrorCode::InvalidVariable, "Unable to parsed quoted variable name"},
    {EQErrorCode::InvalidNumber, "unable to parse number"},
    {EQErrorCode::InvalidNumber, "unable to parse hex number"},
    {EQErrorCode::UnknownPrecedence, "unknown precedence for token: %s"},
    {EQErrorCode::ImbalancedParentheses, "imbalanced parentheses"},
    {EQErrorCode::ImbalancedParentheses, "missing parentheses after function \"%s\""},
    {EQErrorCode::UnknownArity, "unknown arity for operator: %s"},
    {EQErrorCode::MissingLeftOperandBinary, "no left operand to binary %s"},
    {EQErrorCode::MissingRightOperandBinary, "no right operand to binary %s"},
    {EQErrorCode::MissingLeftOperandUnary, "no left operand to unary %s"},
    {EQErrorCode::MissingRightOperandUnary, "no right operand to unary %s"},
    {EQErrorCode::MissingOperands, "missing operands for operator: %s"},
    {EQErrorCode::UnresolvedVariable, "unable to resolve variable: %s"},
    {EQErrorCode::UnresolvedFunction, "unable to resolve function: %s"},
    {EQErrorCode::InvalidReturnType, "invalid return type from %s function"},
    {EQErrorCode::InvalidArgumentCount, "%s requires %s argument%s"},
    {EQErrorCode::InvalidArgumentCount, "%s requires at least %s argument%s"},
    {EQErrorCode::InvalidArgumentCount, "random() may only have up to 2 arguments"},
    {EQErrorCode::InvalidArgument, "function arguments must be EQExpression objects"},
};

// This checks only that the table has one entry per enumerator; the order of the entries still has
// to match EQMessage by hand.
static_assert(std::size(kMessages) == static_cast<size_t>(EQMessage::FunctionArgumentsMustBeExpressions) + 1);

std::mutex &logMutex()
{
    static std::mutex mutex;
    return mutex;
}

EQLogHandler &logHandler()
{
    static EQLogHandler handler;
    return handler;
}

} // namespace

// Example: RequiresArguments with {"add", "2", "s"} gives "add requires 2 arguments". A missing
// argument leaves its %s empty, and extra arguments are ignored.
EQError makeError(EQMessage message, std::initializer_list<std::string_view> arguments)
{
    const MessageSpec &entry = kMessages[static_cast<size_t>(message)];
    EQError error;
    error.domain = kEQErrorDomain;
    error.code = entry.code;
    auto argument = arguments.begin();
    for (const char *p = entry.format; *p; ++p) {
        // Only "%s" is a placeholder. Any other '%' is copied as it stands. The ++p here, plus the
        // loop's own step, skips both characters.
        if (p[0] == '%' && p[1] == 's') {
            if (argument != arguments.end())
                error.message += *argument++;
            ++p;
        } else {
            error.message += *p;
        }
    }
    return error;
}

// hasError tests for a non-empty domain, and makeError always sets the domain, so any error it
// built counts as stored.
void reportError(EQError *slot, EQError error)
{
    if (slot && !hasError(slot))
        *slot = std::move(error);
}

void setLogHandler(EQLogHandler handler)
{
    std::lock_guard lock(logMutex());
    logHandler() = std::move(handler);
}

void log(std::string_view line)
{
    std::lock_guard lock(logMutex());
    // The handler is called while the lock is held, so lines arrive one at a time. The handler
    // must therefore not call log or setLogHandler itself.
    if (logHandler()) {
        logHandler()(line);
        return;
    }
    // %.*s with an explicit length is used because a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

} // namespace eq
