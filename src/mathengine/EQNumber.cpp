#include "EQNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace eq
{

EQNumber EQNumber::fromDecimal(const EQDecimal &value)
{
    EQNumber n;
    n.m_decimal = value;
    n.m_double = value.toDouble();
    n.m_kind = Kind::Decimal;
    return n;
}

EQNumber EQNumber::literal(double nearest, const EQDecimal &value)
{
    EQNumber n;
    n.m_decimal = value;
    n.m_double = nearest;
    n.m_kind = Kind::Literal;
    return n;
}

std::optional<EQNumber> EQNumber::fromText(std::string_view text)
{
    EQDecimal::CalculationError error = EQDecimal::CalculationError::NoError;
    const auto decimal = EQDecimal::fromString(text, &error);
    if (!decimal)
        return std::nullopt;
    // An exact decimal of at most 15 digits and a small exponent converts to the nearest double in one
    // correctly rounded step; other text is read by the double parser itself.
    if (error == EQDecimal::CalculationError::NoError && decimal->mantissa() < (EQDecimal::Mantissa(1) << 53)
        && decimal->exponent() >= -22 && decimal->exponent() <= 22)
        return literal(decimal->toDouble(), *decimal);
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    double value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        // Out of the double range (strtod gives infinity or zero then), or a form from_chars declines.
        value = std::strtod(std::string(digits).c_str(), nullptr);
    }
    return literal(negative ? -value : value, *decimal);
}

EQDecimal EQNumber::toDecimal() const
{
    return m_kind == Kind::Double ? EQDecimal::fromDouble(m_double) : m_decimal;
}

std::string EQNumber::description() const
{
    if (m_kind != Kind::Double)
        return m_decimal.toString();
    if (std::isnan(m_double))
        return "nan";
    if (std::isinf(m_double))
        return m_double < 0 ? "-inf" : "inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, m_double);
    return std::string(buffer, result.ptr);
}

bool operator==(const EQNumber &a, const EQNumber &b)
{
    if (a.m_kind != EQNumber::Kind::Double && b.m_kind != EQNumber::Kind::Double)
        return a.m_decimal == b.m_decimal;
    if (std::isnan(a.m_double) || std::isnan(b.m_double))
        return std::isnan(a.m_double) && std::isnan(b.m_double);
    return a.m_double == b.m_double;
}

std::size_t EQNumber::hash() const
{
    // Equal numbers have equal doubles (decimals that compare equal convert alike), so the double decides.
    if (std::isnan(m_double))
        return 0x7ff8;
    const double normalized = m_double == 0 ? 0.0 : m_double;
    return std::hash<double>()(normalized);
}

} // namespace eq
