#include "EQDecimalRounding.h"

namespace eq::detail
{

namespace
{

void setError(EQDecimal::CalculationError *slot, EQDecimal::CalculationError value)
{
    // The first error wins, except that an underflow, overflow or division by zero outranks a mere loss of
    // precision reported on the way.
    if (slot
        && (*slot == EQDecimal::CalculationError::NoError || *slot == EQDecimal::CalculationError::LossOfPrecision))
        *slot = value;
}

// Whether dropping digits whose first is `first` (with `sticky` for the rest) rounds the kept part up.
bool roundsUp(EQDecimal::RoundingMode mode, bool negative, unsigned first, bool sticky, bool keptIsOdd)
{
    const bool inexact = first != 0 || sticky;
    switch (mode) {
    case EQDecimal::RoundingMode::Down:
        return negative && inexact;
    case EQDecimal::RoundingMode::Up:
        return !negative && inexact;
    case EQDecimal::RoundingMode::Plain:
        return first >= 5;
    case EQDecimal::RoundingMode::Bankers:
        return first > 5 || (first == 5 && (sticky || keptIsOdd));
    }
    return false;
}

} // namespace

EQDecimal finish(const RoundingInput &in, EQDecimal::RoundingMode mode, EQDecimal::CalculationError *error)
{
    using Mantissa = EQDecimal::Mantissa;
    const Mantissa limit = EQDecimal::pow10(EQDecimal::kMaxDigits);
    Mantissa m = in.mantissa;
    long long exponent = in.exponent;
    bool sticky = in.sticky;
    int first = -1;
    // Drop digits beyond 38, and below the smallest exponent.
    while (m >= limit || (exponent < EQDecimal::kMinExponent && m != 0)) {
        if (first >= 0 && first != 0)
            sticky = true;
        first = int(divmod10(m));
        ++exponent;
    }
    if (first < 0 && sticky) {
        // Only dropped digits below the last kept one: they are all below half.
        first = 0;
    }
    if (first >= 0) {
        if (first != 0 || sticky)
            setError(error, EQDecimal::CalculationError::LossOfPrecision);
        if (roundsUp(mode, in.negative, unsigned(first), sticky, (m & 1) != 0)) {
            ++m;
            if (m == limit) {
                m /= 10;
                ++exponent;
            }
        }
    }
    if (exponent < EQDecimal::kMinExponent) {
        // Everything was dropped: the whole value lies below the smallest exponent.
        m = 0;
    }
    if (m == 0) {
        if (in.mantissa != 0 || in.sticky)
            setError(error, EQDecimal::CalculationError::Underflow);
        return EQDecimal();
    }
    // Strip trailing zeros, then bring a too-large exponent into range by scaling the mantissa up.
    while (exponent < EQDecimal::kMaxExponent && (m & 1) == 0) {
        // Divisible by 10 only if by 5 as well: 2^64 leaves 1 modulo 5, so the two halves' remainders add up.
        const auto high = std::uint64_t(m >> 64);
        const auto low = std::uint64_t(m);
        if ((high % 5 + low % 5) % 5 != 0)
            break;
        divmod10(m);
        ++exponent;
    }
    while (exponent > EQDecimal::kMaxExponent && m < limit / 10) {
        m *= 10;
        --exponent;
    }
    if (exponent > EQDecimal::kMaxExponent) {
        setError(error, EQDecimal::CalculationError::Overflow);
        return EQDecimal::notANumber();
    }
    return DecimalAccess::make(in.negative, m, int(exponent));
}

} // namespace eq::detail
