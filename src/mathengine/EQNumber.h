#pragma once

#include "EQDecimal.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eq
{

/// The value of a number node: a double (a result in double precision), a decimal (a result in high
/// precision), or a literal, which carries both the nearest double and the 38-digit decimal of its text so
/// that either precision reads it without a conversion.
class EQNumber
{
public:
    enum class Kind : unsigned char { Double, Decimal, Literal };

    EQNumber() = default;
    /// A double. Implicit on purpose: a double is the everyday number.
    EQNumber(double value) // NOLINT(google-explicit-constructor)
        : m_double(value)
    {
    }
    static EQNumber fromDecimal(const EQDecimal &value);
    static EQNumber literal(double nearest, const EQDecimal &value);
    /// Reads decimal number text ("12", "5.", ".5", "1.5e3"). Returns nothing for other text.
    static std::optional<EQNumber> fromText(std::string_view text);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isDecimal() const { return m_kind != Kind::Double; }
    [[nodiscard]] double toDouble() const { return m_double; }
    [[nodiscard]] EQDecimal toDecimal() const;

    /// Decimal text: the shortest text that reads back as the double ("0.1", "1e+20", "inf", "-inf", "nan"),
    /// or the plain decimal text of a decimal or literal ("2.5", "NaN").
    [[nodiscard]] std::string description() const;

    /// Numeric equality: as decimals when both hold one, as doubles otherwise. NaN equals NaN, so that
    /// structural equality of trees is an equivalence.
    friend bool operator==(const EQNumber &a, const EQNumber &b);
    [[nodiscard]] std::size_t hash() const;

private:
    EQDecimal m_decimal;
    double m_double = 0;
    Kind m_kind = Kind::Double;
};

} // namespace eq
