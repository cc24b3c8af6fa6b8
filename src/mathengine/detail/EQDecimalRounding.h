#pragma once

#include "EQDecimal.h"

namespace eq::detail
{

/// Divides `value` by 10 in place and returns the remainder.
inline unsigned divmod10(EQDecimal::Mantissa &value)
{
    if (value >> 64 == 0) {
        auto v = static_cast<std::uint64_t>(value);
        const auto remainder = unsigned(v % 10);
        value = v / 10;
        return remainder;
    }
    const auto remainder = unsigned(value % 10);
    value /= 10;
    return remainder;
}

/// A result before rounding: sign × mantissa × 10^exponent, where `sticky` records non-zero digits that were
/// already dropped below the mantissa's last digit.
struct RoundingInput {
    bool negative;
    EQDecimal::Mantissa mantissa;
    int exponent;
    bool sticky;
};

/// Rounds to 38 digits in `mode`, brings the exponent into range (NaN and Overflow above it, zero and
/// Underflow below it), strips trailing zeros and reports LossOfPrecision when digits were dropped.
EQDecimal finish(RoundingInput input, EQDecimal::RoundingMode mode, EQDecimal::CalculationError *error);

} // namespace eq::detail

namespace eq::detail
{

/// Raw access for the rounding and arithmetic routines.
struct DecimalAccess {
    static EQDecimal make(bool negative, EQDecimal::Mantissa mantissa, int exponent)
    {
        EQDecimal d;
        d.m_negative = negative;
        d.m_mantissa = mantissa;
        d.m_exponent = std::int16_t(exponent);
        return d;
    }
    static bool negativeFlag(const EQDecimal &d) { return d.m_negative; }
};

} // namespace eq::detail
