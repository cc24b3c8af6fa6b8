#pragma once

#include "EQDecimal.h"

namespace eq::detail
{

/// (high · 2^64 + low) / divisor for high < divisor, with the remainder: one hardware division where there is
/// one, instead of a call into the 128-bit division routine.
inline std::uint64_t divide128By64(
    std::uint64_t high, std::uint64_t low, std::uint64_t divisor, std::uint64_t &remainder)
{
#if defined(__x86_64__)
    std::uint64_t quotient;
    __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
    return quotient;
#else
    const unsigned __int128 n = (static_cast<unsigned __int128>(high) << 64) | low;
    remainder = std::uint64_t(n % divisor);
    return std::uint64_t(n / divisor);
#endif
}

/// Divides `value` by 10 in place and returns the remainder.
inline unsigned divmod10(EQDecimal::Mantissa &value)
{
    const auto high = std::uint64_t(value >> 64);
    const auto low = std::uint64_t(value);
    if (high == 0) {
        value = low / 10;
        return unsigned(low % 10);
    }
    std::uint64_t remainder = 0;
    const std::uint64_t lowQuotient = divide128By64(high % 10, low, 10, remainder);
    value = (EQDecimal::Mantissa(high / 10) << 64) | lowQuotient;
    return unsigned(remainder);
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
