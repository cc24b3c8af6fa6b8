/*
 * Defines the expression nodes: number and variable leaves, and function nodes that own their
 * arguments through shared pointers and point back at their parent. A two-argument node is a chain
 * link. Describing, comparing, copying, archiving and destroying a tree all walk down first
 * arguments in a loop with an explicit stack, and recurse only into other arguments. That keeps a
 * long operator chain from nesting calls, while functionDepth bounds the recursion that remains.
 * Trees are archived as JSON-like text, which ArchiveReader reads back with a stack of open
 * function nodes.
 */
#include "EQExpression.h"

#include "detail/EQExpressionNodes.h"
#include "detail/EQFunctionEvaluator.h"
#include "detail/EQSmallStack.h"
#include "detail/EQUnicode.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <tuple>

namespace eq
{

using detail::EQFunctionExpression;
using detail::EQNumberExpression;
using detail::EQVariableExpression;

EQExpression::~EQExpression() = default;

EQExpressionPtr EQExpression::numberExpressionWithNumber(const EQNumber &number)
{
    return std::make_shared<EQNumberExpression>(number);
}

// One leading "$" is stripped, so "$x" and "x" name the same variable and "$$x" names "$x". An
// empty name, or "$" alone, gives null.
EQExpressionPtr EQExpression::variableExpressionWithVariable(std::string_view variable)
{
    if (!variable.empty() && variable.front() == '$')
        variable.remove_prefix(1);
    if (variable.empty())
        return nullptr;
    return std::make_shared<EQVariableExpression>(std::string(variable));
}

namespace
{

// The depth of a function node over `arguments`, or 0 after reporting an error.
int functionDepth(const std::vector<EQExpressionPtr> &arguments, EQError *error)
{
    // One level deeper than the arguments, except for the first argument of a two-argument node: a chain of
    // operators stays at the depth of its links.
    const bool link = arguments.size() == 2;
    // Example: with a first argument at depth 5 and a second at depth 1, a two-argument node gets
    // max(1, 5, 2) = 5. The same arguments under a three-argument node would give 6.
    int depth = 1;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (!arguments[i]) {
            // A null argument fails with code 18. A valid depth is at least 1, so 0 is the failure
            // value both callers test for.
            reportError(error, makeError(EQMessage::FunctionArgumentsMustBeExpressions));
            return 0;
        }
        depth = std::max(depth, arguments[i]->depth() + (link && i == 0 ? 0 : 1));
    }
    if (depth > kEQMaxNestingDepth) {
        reportError(error, makeError(EQMessage::NestingTooDeep, {std::to_string(kEQMaxNestingDepth)}));
        return 0;
    }
    return depth;
}

} // namespace

// The node keeps the given spelling for name() and a lowercased copy for lookup and comparison.
// This constructor also works out the standard index.
EQExpressionPtr EQExpression::functionExpressionWithFunction(
    std::string_view function, std::vector<EQExpressionPtr> arguments, EQError *error)
{
    const int depth = functionDepth(arguments, error);
    if (depth == 0)
        return nullptr;
    return std::make_shared<EQFunctionExpression>(function, detail::lowercased(function), std::move(arguments), depth);
}

namespace detail
{

// The caller supplies an already lowercase name and its standard index, so the lookup is skipped;
// name() is lowercase too.
EQExpressionPtr makeFunctionExpression(
    std::string_view lowercaseName, int standardIndex, std::vector<EQExpressionPtr> arguments, EQError *error)
{
    const int depth = functionDepth(arguments, error);
    if (depth == 0)
        return nullptr;
    return std::make_shared<EQFunctionExpression>(
        lowercaseName, std::string(lowercaseName), standardIndex, std::move(arguments), depth);
}

} // namespace detail

// These base accessors throw. Callers check expressionType() first, as the isEqual methods here do
// before calling other.number() or other.variable().
const EQNumber &EQExpression::number() const
{
    throw std::logic_error("This is not a numeric expression");
}

const std::string &EQExpression::variable() const
{
    throw std::invalid_argument("This is not a variable expression");
}

const std::string &EQExpression::function() const
{
    throw std::invalid_argument("This is not a function expression");
}

const std::vector<EQExpressionPtr> &EQExpression::arguments() const
{
    throw std::invalid_argument("This is not a function expression");
}

namespace detail
{

bool EQNumberExpression::isEqual(const EQExpression &other) const
{
    return other.expressionType() == EQExpressionType::Number && m_number == other.number();
}

EQExpressionPtr EQNumberExpression::copy() const
{
    return std::make_shared<EQNumberExpression>(m_number);
}

bool EQVariableExpression::isEqual(const EQExpression &other) const
{
    return other.expressionType() == EQExpressionType::Variable && m_variable == other.variable();
}

// Only the function name is hashed, so equal trees always hash alike.
std::size_t EQVariableExpression::hash() const
{
    return std::hash<std::string>()(m_variable);
}

EQExpressionPtr EQVariableExpression::copy() const
{
    return std::make_shared<EQVariableExpression>(m_variable);
}

EQFunctionExpression::EQFunctionExpression(
    std::string_view name, std::string lowercaseName, std::vector<EQExpressionPtr> arguments, int depth)
    : EQExpression(depth)
    , m_name(name)
    , m_function(std::move(lowercaseName))
    , m_arguments(std::move(arguments))
    , m_standardIndex(EQFunctionEvaluator::standardFunctionIndex(m_function))
{
    // An argument shared by several nodes ends up pointing at the node constructed last. The
    // destructor below clears the link only if it still points here.
    for (const EQExpressionPtr &argument : m_arguments)
        argument->m_parent = this;
}

EQFunctionExpression::EQFunctionExpression(std::string_view name,
    std::string lowercaseName,
    int standardIndex,
    std::vector<EQExpressionPtr> arguments,
    int depth)
    : EQExpression(depth)
    , m_name(name)
    , m_function(std::move(lowercaseName))
    , m_arguments(std::move(arguments))
    , m_standardIndex(standardIndex)
{
    for (const EQExpressionPtr &argument : m_arguments)
        argument->m_parent = this;
}

namespace
{

// The nodes whose last owner is going away, while an outermost function node is being destroyed: each is
// released from a loop, so destroying a chain of any length never nests destructors.
thread_local EQSmallStack<EQExpressionPtr, 32> *t_released = nullptr;

} // namespace

// Releasing an argument that is the last owner of a function node would run that node's destructor
// inside this one, so a long chain would nest destructors as deeply as it is long. The outermost
// destructor installs a local stack instead. It moves such arguments onto the stack and releases
// them one by one, and each nested destructor pushes its own arguments onto the same stack rather
// than releasing them.
EQFunctionExpression::~EQFunctionExpression()
{
    // A shared argument may outlive this node: its link must not point at a destroyed parent.
    for (const EQExpressionPtr &argument : m_arguments) {
        if (argument->m_parent == this)
            argument->m_parent = nullptr;
    }
    const auto releasesFunction = [](const EQExpressionPtr &argument) {
        return argument.use_count() == 1 && argument->expressionType() == EQExpressionType::Function;
    };
    // Here a nested destructor is running under an outer loop: it hands its solely owned function
    // arguments over and returns. Leaves and shared arguments are released normally when the
    // vector is destroyed.
    if (t_released) {
        for (EQExpressionPtr &argument : m_arguments) {
            if (releasesFunction(argument))
                t_released->push(std::move(argument));
        }
        return;
    }
    // If no argument would be destroyed as a function node, the stack is never set up.
    if (std::none_of(m_arguments.begin(), m_arguments.end(), releasesFunction))
        return;
    EQSmallStack<EQExpressionPtr, 32> released;
    t_released = &released;
    for (EQExpressionPtr &argument : m_arguments) {
        if (releasesFunction(argument))
            released.push(std::move(argument));
    }
    // Each reset may run a child destructor, which can push more nodes while this loop is
    // draining.
    while (!released.empty())
        released.pop().reset();
    t_released = nullptr;
}

namespace
{

// Appends a tree's description: "name(arguments joined by ,)" for functions.
void describe(const EQExpression &e, std::string &out)
{
    EQSmallStack<const EQFunctionExpression *, 16> links;
    const EQExpression *node = &e;
    // Example: add(add(1,2),3) pushes both links and writes "add(add(". The leaf then adds "1",
    // and unwinding adds ",2)" for the inner link and ",3)" for the outer one.
    while (const EQFunctionExpression *link = asChainLink(*node)) {
        out += link->name();
        out += '(';
        links.push(link);
        node = link->arguments()[0].get();
    }
    if (node->expressionType() == EQExpressionType::Function) {
        out += static_cast<const EQFunctionExpression *>(node)->name();
        out += '(';
        for (size_t i = 0; i < node->arguments().size(); ++i) {
            if (i)
                out += ',';
            // Recursion happens only for the arguments of a function node that is not a chain
            // link, and for second arguments, both bounded by the nesting limit.
            describe(*node->arguments()[i], out);
        }
        out += ')';
    } else {
        out += node->description();
    }
    while (!links.empty()) {
        out += ',';
        describe(*links.pop()->arguments()[1], out);
        out += ')';
    }
}

bool equalTrees(const EQExpression &a, const EQExpression &b)
{
    EQSmallStack<std::pair<const EQExpression *, const EQExpression *>, 16> secondArguments;
    const EQExpression *x = &a;
    const EQExpression *y = &b;
    for (;;) {
        // The same node reached from both sides is equal without any further walk, which covers
        // shared subtrees.
        if (x != y) {
            const EQFunctionExpression *linkX = asChainLink(*x);
            const EQFunctionExpression *linkY = asChainLink(*y);
            if (linkX && linkY) {
                // Links are compared by their lowercase function(), so names that differ only in
                // case are equal. Their second arguments are saved and compared once the
                // first-argument walk ends.
                if (linkX->function() != linkY->function())
                    return false;
                secondArguments.push({linkX->arguments()[1].get(), linkY->arguments()[1].get()});
                x = linkX->arguments()[0].get();
                y = linkY->arguments()[0].get();
                continue;
            }
            if (x->expressionType() != EQExpressionType::Function) {
                // isEqual on a leaf checks the other node's type, so a leaf never equals a
                // function node.
                if (!x->isEqual(*y))
                    return false;
            } else {
                if (y->expressionType() != EQExpressionType::Function || x->function() != y->function())
                    return false;
                const auto &argumentsX = x->arguments();
                const auto &argumentsY = y->arguments();
                if (argumentsX.size() != argumentsY.size())
                    return false;
                for (size_t i = 0; i < argumentsX.size(); ++i) {
                    if (!equalTrees(*argumentsX[i], *argumentsY[i]))
                        return false;
                }
            }
        }
        if (secondArguments.empty())
            return true;
        // The loop resumes with the most recently saved pair of second arguments, so comparison
        // proceeds from the innermost link outwards.
        std::tie(x, y) = secondArguments.pop();
    }
}

EQExpressionPtr copyTree(const EQExpression &e)
{
    EQSmallStack<const EQFunctionExpression *, 16> links;
    const EQExpression *node = &e;
    while (const EQFunctionExpression *link = asChainLink(*node)) {
        links.push(link);
        node = link->arguments()[0].get();
    }
    EQExpressionPtr copy;
    if (node->expressionType() == EQExpressionType::Function) {
        const auto &function = static_cast<const EQFunctionExpression &>(*node);
        std::vector<EQExpressionPtr> arguments;
        arguments.reserve(function.arguments().size());
        for (const EQExpressionPtr &argument : function.arguments())
            arguments.push_back(copyTree(*argument));
        // The copy takes the stored depth rather than recomputing it. The constructor works out
        // the standard index again from the lowercase name, and the argument parent links point
        // into the copy.
        copy = std::make_shared<EQFunctionExpression>(
            function.name(), function.function(), std::move(arguments), function.depth());
    } else {
        copy = node->copy();
    }
    while (!links.empty()) {
        const EQFunctionExpression *link = links.pop();
        // Links are rebuilt from the innermost outwards, each taking the copy built so far as its
        // first argument.
        std::vector<EQExpressionPtr> arguments {std::move(copy), copyTree(*link->arguments()[1])};
        copy = std::make_shared<EQFunctionExpression>(
            link->name(), link->function(), std::move(arguments), link->depth());
    }
    return copy;
}

} // namespace

std::string EQFunctionExpression::description() const
{
    std::string text;
    describe(*this, text);
    return text;
}

bool EQFunctionExpression::isEqual(const EQExpression &other) const
{
    return equalTrees(*this, other);
}

std::size_t EQFunctionExpression::hash() const
{
    return std::hash<std::string>()(m_function);
}

EQExpressionPtr EQFunctionExpression::copy() const
{
    return copyTree(*this);
}

} // namespace detail

// Archiving ------------------------------------------------------------------------------------------------

namespace
{

void appendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void archiveLeaf(const EQExpression &e, std::string &out)
{
    // A number is stored as its description text, and a variable as its name without "$". The
    // reader turns both back into nodes through the same factory methods.
    if (e.expressionType() == EQExpressionType::Number) {
        out += "{\"number\":";
        appendJsonString(out, e.number().description());
    } else {
        out += "{\"variable\":";
        appendJsonString(out, e.variable());
    }
    out += '}';
}

void archiveFunctionStart(const detail::EQFunctionExpression &f, std::string &out)
{
    out += "{\"function\":";
    appendJsonString(out, f.name());
    out += ",\"arguments\":[";
}

void archive(const EQExpression &e, std::string &out)
{
    detail::EQSmallStack<const detail::EQFunctionExpression *, 16> links;
    const EQExpression *node = &e;
    // Example: add($x,$y) becomes
    // {"function":"add","arguments":[{"variable":"x"},{"variable":"y"}]}. The chain is opened in a
    // loop, and each link is closed by "]}" once its second argument has been written.
    while (const detail::EQFunctionExpression *link = detail::asChainLink(*node)) {
        archiveFunctionStart(*link, out);
        links.push(link);
        node = link->arguments()[0].get();
    }
    if (node->expressionType() == EQExpressionType::Function) {
        archiveFunctionStart(static_cast<const detail::EQFunctionExpression &>(*node), out);
        for (size_t i = 0; i < node->arguments().size(); ++i) {
            if (i)
                out += ',';
            archive(*node->arguments()[i], out);
        }
        out += "]}";
    } else {
        archiveLeaf(*node, out);
    }
    while (!links.empty()) {
        out += ',';
        archive(*links.pop()->arguments()[1], out);
        out += "]}";
    }
}

class ArchiveReader
{
public:
    ArchiveReader(std::string_view text, EQError *error) : m_text(text), m_error(error) { }

    // Reads with a stack of the function nodes still open instead of recursion, so a chain archived as deeply
    // nested text reads back whatever its length; the nodes themselves refuse nesting that is too deep.
    EQExpressionPtr read()
    {
        struct Open {
            std::string name;
            std::vector<EQExpressionPtr> arguments;
        };
        // Each entry is a function whose argument list is still being read, innermost last.
        std::vector<Open> open;
        for (;;) {
            EQExpressionPtr done;
            if (!take('{'))
                return nullptr;
            // Only three keys are accepted, and "function" must be followed by "arguments".
            // Whitespace is allowed between tokens but not inside strings.
            const auto key = string();
            if (!key || !take(':'))
                return nullptr;
            if (*key == "number" || *key == "variable") {
                const auto value = string();
                if (!value)
                    return nullptr;
                if (*key == "variable") {
                    // The stored name is the name itself: a leading "$" in it is part of the name.
                    done
                        = EQExpression::variableExpressionWithVariable(value->starts_with('$') ? "$" + *value : *value);
                } else if (const auto n = number(*value)) {
                    done = EQExpression::numberExpressionWithNumber(*n);
                }
                if (!done || !take('}'))
                    return nullptr;
            } else if (*key == "function") {
                auto name = string();
                if (!name || !take(',') || string() != std::optional<std::string>("arguments") || !take(':')
                    || !take('['))
                    return nullptr;
                if (!take(']')) {
                    open.push_back(Open {std::move(*name), {}});
                    continue; // read the first argument
                }
                // An empty argument list builds a function with no arguments straight away.
                done = EQExpression::functionExpressionWithFunction(*name, {}, m_error);
                if (!done || !take('}'))
                    return nullptr;
            } else {
                return nullptr;
            }
            // Hand the finished node to the innermost open function; close the functions it completes.
            for (;;) {
                if (open.empty()) {
                    skipSpace();
                    // Text left over after the outermost object, other than whitespace, makes the
                    // whole read fail.
                    return m_pos == m_text.size() ? done : nullptr;
                }
                open.back().arguments.push_back(std::move(done));
                if (take(','))
                    break; // read the next argument
                if (!take(']'))
                    return nullptr;
                Open finished = std::move(open.back());
                open.pop_back();
                // This node passes through the same depth and argument checks as one built by the
                // parser, so nesting that is too deep fails here with code 1.
                done = EQExpression::functionExpressionWithFunction(
                    finished.name, std::move(finished.arguments), m_error);
                // A closed function is handed on to the next enclosing open function within this
                // same loop, so one run can close several levels.
                if (!done || !take('}'))
                    return nullptr;
            }
        }
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size()
            && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\t' || m_text[m_pos] == '\r'))
            ++m_pos;
    }
    bool take(char c)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::optional<std::string> string()
    {
        if (!take('"'))
            return std::nullopt;
        std::string out;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                return std::nullopt;
            const char escaped = m_text[m_pos++];
            if (escaped == 'u') {
                if (m_pos + 4 > m_text.size())
                    return std::nullopt;
                unsigned value = 0;
                for (int k = 0; k < 4; ++k) {
                    const char h = m_text[m_pos++];
                    value <<= 4;
                    if (h >= '0' && h <= '9')
                        value |= unsigned(h - '0');
                    else if (h >= 'a' && h <= 'f')
                        value |= unsigned(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F')
                        value |= unsigned(h - 'A' + 10);
                    else
                        return std::nullopt;
                }
                detail::appendUtf8(out, char32_t(value));
            } else {
                // Any other escaped character stands for itself, which covers \" and \\.
                out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            }
        }
        return std::nullopt;
    }
    static std::optional<EQNumber> number(const std::string &text)
    {
        if (text == "inf")
            return EQNumber(HUGE_VAL);
        if (text == "-inf")
            return EQNumber(-HUGE_VAL);
        if (text == "nan")
            return EQNumber(std::nan(""));
        // "NaN" is the decimal type's own spelling of not-a-number and gives a decimal NaN. The
        // lowercase spellings above give double values, and anything else goes to fromText.
        if (text == "NaN")
            return EQNumber::fromDecimal(EQDecimal::notANumber());
        return EQNumber::fromText(text);
    }
    std::string_view m_text;
    size_t m_pos = 0;
    EQError *m_error;
};

} // namespace

std::string EQExpression::archivedText() const
{
    std::string out;
    archive(*this, out);
    return out;
}

// Malformed text gives null and leaves error untouched. Only the node factories, through depth or
// argument failures, fill it in.
EQExpressionPtr EQExpression::expressionFromArchivedText(std::string_view text, EQError *error)
{
    return ArchiveReader(text, error).read();
}

} // namespace eq
