#pragma once

#include "EQDecimal.h"

#include <type_traits>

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

/// A divisor prepared for dividing by multiplication with its reciprocal (Möller and Granlund, "Improved
/// division by invariant integers"): two multiplications and a few additions per 128-by-64-bit step instead of
/// a hardware division, which costs tens of cycles. Pays off as soon as one divisor divides several limbs or
/// is a constant.
struct Reciprocal {
    std::uint64_t divisor; // shifted left until its top bit is set
    std::uint64_t inverse; // floor((2^128 - 1) / divisor) - 2^64
    int shift;

    static constexpr Reciprocal of(std::uint64_t d)
    {
        const int shift = __builtin_clzll(d);
        const std::uint64_t normalized = d << shift;
        std::uint64_t inverse = 0;
        if (std::is_constant_evaluated()) {
            inverse = std::uint64_t(~static_cast<unsigned __int128>(0) / normalized);
        } else {
            std::uint64_t remainder = 0;
            inverse = divide128By64(~normalized, ~std::uint64_t(0), normalized, remainder);
        }
        return {normalized, inverse, shift};
    }
};

/// (high · 2^64 + low) / divisor for a normalised divisor and high < divisor, with the remainder.
inline std::uint64_t divideNormalized(
    std::uint64_t high, std::uint64_t low, const Reciprocal &r, std::uint64_t &remainder)
{
    const unsigned __int128 product
        = static_cast<unsigned __int128>(r.inverse) * high + ((static_cast<unsigned __int128>(high) << 64) | low);
    auto quotient = std::uint64_t(product >> 64) + 1;
    std::uint64_t rest = low - quotient * r.divisor;
    if (rest > std::uint64_t(product)) {
        --quotient;
        rest += r.divisor;
    }
    if (rest >= r.divisor) [[unlikely]] {
        ++quotient;
        rest -= r.divisor;
    }
    remainder = rest;
    return quotient;
}

/// (high · 2^64 + low) / d for high < d, with the remainder, where `r` is Reciprocal::of(d).
inline std::uint64_t divide128(std::uint64_t high, std::uint64_t low, const Reciprocal &r, std::uint64_t &remainder)
{
    if (r.shift == 0)
        return divideNormalized(high, low, r, remainder);
    const std::uint64_t quotient
        = divideNormalized((high << r.shift) | (low >> (64 - r.shift)), low << r.shift, r, remainder);
    remainder >>= r.shift;
    return quotient;
}

/// Reciprocal::of(10^n) for n from 0 to 19.
inline constexpr Reciprocal kPow10Reciprocals[20] = {Reciprocal::of(1ULL),
    Reciprocal::of(10ULL),
    Reciprocal::of(100ULL),
    Reciprocal::of(1000ULL),
    Reciprocal::of(10000ULL),
    Reciprocal::of(100000ULL),
    Reciprocal::of(1000000ULL),
    Reciprocal::of(10000000ULL),
    Reciprocal::of(100000000ULL),
    Reciprocal::of(1000000000ULL),
    Reciprocal::of(10000000000ULL),
    Reciprocal::of(100000000000ULL),
    Reciprocal::of(1000000000000ULL),
    Reciprocal::of(10000000000000ULL),
    Reciprocal::of(100000000000000ULL),
    Reciprocal::of(1000000000000000ULL),
    Reciprocal::of(10000000000000000ULL),
    Reciprocal::of(100000000000000000ULL),
    Reciprocal::of(1000000000000000000ULL),
    Reciprocal::of(10000000000000000000ULL)};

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
    const std::uint64_t lowQuotient = divide128(high % 10, low, kPow10Reciprocals[1], remainder);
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
/// Taken by reference: a copy of the structure, written field by field and read back whole, stalls the
/// processor's store forwarding on every operation.
EQDecimal finish(const RoundingInput &input, EQDecimal::RoundingMode mode, EQDecimal::CalculationError *error);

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
