#include "EQExpression.h"

#include "detail/EQExpressionNodes.h"
#include "detail/EQFunctionEvaluator.h"
#include "detail/EQUnicode.h"

#include <cmath>
#include <functional>
#include <stdexcept>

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

EQExpressionPtr EQExpression::variableExpressionWithVariable(std::string_view variable)
{
    if (!variable.empty() && variable.front() == '$')
        variable.remove_prefix(1);
    if (variable.empty())
        return nullptr;
    return std::make_shared<EQVariableExpression>(std::string(variable));
}

EQExpressionPtr EQExpression::functionExpressionWithFunction(
    std::string_view function, std::vector<EQExpressionPtr> arguments, EQError *error)
{
    int depth = 0;
    for (const EQExpressionPtr &argument : arguments) {
        if (!argument) {
            reportError(error, makeError(EQMessage::FunctionArgumentsMustBeExpressions));
            return nullptr;
        }
        depth = std::max(depth, argument->depth());
    }
    if (depth + 1 > kEQMaxNestingDepth) {
        reportError(error, makeError(EQMessage::NestingTooDeep, {std::to_string(kEQMaxNestingDepth)}));
        return nullptr;
    }
    return std::make_shared<EQFunctionExpression>(
        function, detail::lowercased(function), std::move(arguments), depth + 1);
}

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
    for (const EQExpressionPtr &argument : m_arguments)
        argument->m_parent = this;
}

EQFunctionExpression::~EQFunctionExpression()
{
    // A shared argument may outlive this node: its link must not point at a destroyed parent.
    for (const EQExpressionPtr &argument : m_arguments) {
        if (argument->m_parent == this)
            argument->m_parent = nullptr;
    }
}

std::string EQFunctionExpression::description() const
{
    std::string text = m_name;
    text += '(';
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        if (i)
            text += ',';
        text += m_arguments[i]->description();
    }
    text += ')';
    return text;
}

bool EQFunctionExpression::isEqual(const EQExpression &other) const
{
    if (&other == this)
        return true;
    if (other.expressionType() != EQExpressionType::Function || other.function() != m_function)
        return false;
    const auto &otherArguments = other.arguments();
    if (otherArguments.size() != m_arguments.size())
        return false;
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        if (m_arguments[i] != otherArguments[i] && !m_arguments[i]->isEqual(*otherArguments[i]))
            return false;
    }
    return true;
}

std::size_t EQFunctionExpression::hash() const
{
    return std::hash<std::string>()(m_function);
}

EQExpressionPtr EQFunctionExpression::copy() const
{
    std::vector<EQExpressionPtr> arguments;
    arguments.reserve(m_arguments.size());
    for (const EQExpressionPtr &argument : m_arguments)
        arguments.push_back(argument->copy());
    return std::make_shared<EQFunctionExpression>(m_name, m_function, std::move(arguments), depth());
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

void archive(const EQExpression &e, std::string &out)
{
    switch (e.expressionType()) {
    case EQExpressionType::Number:
        out += "{\"number\":";
        appendJsonString(out, e.number().description());
        out += '}';
        return;
    case EQExpressionType::Variable:
        out += "{\"variable\":";
        appendJsonString(out, e.variable());
        out += '}';
        return;
    case EQExpressionType::Function:
        out += "{\"function\":";
        appendJsonString(out, static_cast<const detail::EQFunctionExpression &>(e).name());
        out += ",\"arguments\":[";
        for (size_t i = 0; i < e.arguments().size(); ++i) {
            if (i)
                out += ',';
            archive(*e.arguments()[i], out);
        }
        out += "]}";
        return;
    }
}

class ArchiveReader
{
public:
    ArchiveReader(std::string_view text, EQError *error) : m_text(text), m_error(error) { }

    EQExpressionPtr read()
    {
        EQExpressionPtr e = node(0);
        skipSpace();
        return m_pos == m_text.size() ? e : nullptr;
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
        if (text == "NaN")
            return EQNumber::fromDecimal(EQDecimal::notANumber());
        return EQNumber::fromText(text);
    }
    EQExpressionPtr node(int depth)
    {
        if (depth > kEQMaxNestingDepth || !take('{'))
            return nullptr;
        const auto key = string();
        if (!key || !take(':'))
            return nullptr;
        EQExpressionPtr result;
        if (*key == "number" || *key == "variable") {
            const auto value = string();
            if (!value)
                return nullptr;
            if (*key == "variable") {
                // The stored name is the name itself: a leading "$" in it is part of the name.
                result = EQExpression::variableExpressionWithVariable(value->starts_with('$') ? "$" + *value : *value);
            } else if (const auto n = number(*value)) {
                result = EQExpression::numberExpressionWithNumber(*n);
            }
        } else if (*key == "function") {
            const auto name = string();
            if (!name || !take(',') || string() != std::optional<std::string>("arguments") || !take(':') || !take('['))
                return nullptr;
            std::vector<EQExpressionPtr> arguments;
            if (!take(']')) {
                do {
                    EQExpressionPtr argument = node(depth + 1);
                    if (!argument)
                        return nullptr;
                    arguments.push_back(std::move(argument));
                } while (take(','));
                if (!take(']'))
                    return nullptr;
            }
            result = EQExpression::functionExpressionWithFunction(*name, std::move(arguments), m_error);
        }
        return result && take('}') ? result : nullptr;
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

EQExpressionPtr EQExpression::expressionFromArchivedText(std::string_view text, EQError *error)
{
    return ArchiveReader(text, error).read();
}

} // namespace eq
