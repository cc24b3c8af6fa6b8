// The four operations, integer power and rounding of EQDecimal. Exact intermediate results are held in a
// 256-bit integer: a product of two 38-digit mantissas has at most 76 digits, and 10^77 < 2^256.
#include "EQDecimal.h"
#include "EQDecimalRounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace eq
{

using detail::DecimalAccess;
using Mantissa = EQDecimal::Mantissa;
using CalculationError = EQDecimal::CalculationError;
using RoundingMode = EQDecimal::RoundingMode;

namespace
{

using u64 = std::uint64_t;

void setError(CalculationError *slot, CalculationError value)
{
    // The first error wins, except that an underflow, overflow or division by zero outranks a mere loss of
    // precision reported on the way.
    if (slot && (*slot == CalculationError::NoError || *slot == CalculationError::LossOfPrecision))
        *slot = value;
}

// An unsigned 256-bit integer, least significant limb first.
struct U256 {
    std::array<u64, 4> w {0, 0, 0, 0};

    static U256 from(Mantissa v)
    {
        U256 r;
        r.w[0] = u64(v);
        r.w[1] = u64(v >> 64);
        return r;
    }
    [[nodiscard]] bool fits128() const { return w[2] == 0 && w[3] == 0; }
    [[nodiscard]] Mantissa low128() const { return (Mantissa(w[1]) << 64) | w[0]; }
    [[nodiscard]] bool isZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }

    // this = this * m + add (m, add small); the caller keeps the value below 2^256.
    void mulAdd(u64 m, u64 add = 0)
    {
        Mantissa carry = add;
        for (u64 &limb : w) {
            const Mantissa t = Mantissa(limb) * m + carry;
            limb = u64(t);
            carry = t >> 64;
        }
    }
    // this /= d, returning the remainder, where `r` is Reciprocal::of(d). The numerator is shifted along
    // with the divisor, limb by limb, so that every step divides by the normalised divisor.
    u64 divSmall(const detail::Reciprocal &r)
    {
        int top = 3;
        while (top > 0 && w[size_t(top)] == 0)
            --top;
        u64 remainder = 0;
        if (r.shift == 0) {
            for (int i = top; i >= 0; --i)
                w[size_t(i)] = detail::divideNormalized(remainder, w[size_t(i)], r, remainder);
            return remainder;
        }
        const int s = r.shift;
        remainder = w[size_t(top)] >> (64 - s);
        for (int i = top; i >= 0; --i) {
            const u64 next = i > 0 ? w[size_t(i - 1)] >> (64 - s) : 0;
            w[size_t(i)] = detail::divideNormalized(remainder, (w[size_t(i)] << s) | next, r, remainder);
        }
        return remainder >> s;
    }
};

U256 multiply128(Mantissa a, Mantissa b)
{
    const u64 a0 = u64(a), a1 = u64(a >> 64), b0 = u64(b), b1 = u64(b >> 64);
    U256 r;
    const Mantissa p00 = Mantissa(a0) * b0;
    const Mantissa p01 = Mantissa(a0) * b1;
    const Mantissa p10 = Mantissa(a1) * b0;
    const Mantissa p11 = Mantissa(a1) * b1;
    r.w[0] = u64(p00);
    Mantissa mid = (p00 >> 64) + u64(p01) + u64(p10);
    r.w[1] = u64(mid);
    Mantissa high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + u64(p11);
    r.w[2] = u64(high);
    r.w[3] = u64((high >> 64) + (p11 >> 64));
    return r;
}

int compare(const U256 &a, const U256 &b)
{
    for (int i = 3; i >= 0; --i) {
        if (a.w[size_t(i)] != b.w[size_t(i)])
            return a.w[size_t(i)] < b.w[size_t(i)] ? -1 : 1;
    }
    return 0;
}

U256 add(const U256 &a, const U256 &b)
{
    U256 r;
    unsigned char carry = 0;
    for (size_t i = 0; i < 4; ++i) {
        const Mantissa t = Mantissa(a.w[i]) + b.w[i] + carry;
        r.w[i] = u64(t);
        carry = (unsigned char)(t >> 64);
    }
    return r;
}

// a - b for a >= b.
U256 subtract(const U256 &a, const U256 &b)
{
    U256 r;
    u64 borrow = 0;
    for (size_t i = 0; i < 4; ++i) {
        const u64 x = a.w[i];
        const u64 y = b.w[i] + borrow;
        borrow = (y < borrow) || (x < y) ? 1 : 0;
        r.w[i] = x - y;
    }
    return r;
}

const U256 &pow10Wide(int n)
{
    static const auto table = [] {
        std::array<U256, 78> t;
        t[0] = U256::from(1);
        for (size_t i = 1; i < t.size(); ++i) {
            t[i] = t[i - 1];
            t[i].mulAdd(10);
        }
        return t;
    }();
    return table[size_t(n)];
}

constexpr u64 kPow10Small[] = {1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL};

// Long division of a 256-bit number by a divisor of two 64-bit limbs (the high one non-zero), one quotient
// limb at a time with the estimate-and-correct step of schoolbook division. `remainderNonZero` tells whether
// the division left a remainder.
U256 divideByTwoLimbs(const U256 &numerator, Mantissa divisor, bool &remainderNonZero)
{
    u64 v1 = u64(divisor >> 64);
    u64 v0 = u64(divisor);
    // Normalise: the divisor's top bit set, the numerator shifted alike into five limbs.
    const int shift = __builtin_clzll(v1);
    std::array<u64, 5> u {};
    if (shift) {
        v1 = (v1 << shift) | (v0 >> (64 - shift));
        v0 <<= shift;
        u[4] = numerator.w[3] >> (64 - shift);
        for (size_t i = 3; i >= 1; --i)
            u[i] = (numerator.w[i] << shift) | (numerator.w[i - 1] >> (64 - shift));
        u[0] = numerator.w[0] << shift;
    } else {
        for (size_t i = 0; i < 4; ++i)
            u[i] = numerator.w[i];
    }
    // One hardware division for the reciprocal of the top limb, multiplications for the three estimates.
    const detail::Reciprocal top1 = detail::Reciprocal::of(v1);
    U256 quotient;
    for (int j = 2; j >= 0; --j) {
        const size_t k = size_t(j);
        Mantissa estimate;
        Mantissa rest;
        if (u[k + 2] < v1) {
            u64 remainder = 0;
            estimate = detail::divideNormalized(u[k + 2], u[k + 1], top1, remainder);
            rest = remainder;
        } else {
            const Mantissa top = (Mantissa(u[k + 2]) << 64) | u[k + 1];
            estimate = top / v1;
            rest = top % v1;
        }
        while ((estimate >> 64) != 0 || estimate * v0 > ((rest << 64) | u[k])) {
            --estimate;
            rest += v1;
            if ((rest >> 64) != 0)
                break;
        }
        // Subtract estimate × divisor from u[k..k+2].
        const Mantissa p0 = estimate * v0;
        const Mantissa p1 = estimate * v1;
        const Mantissa middle = (p0 >> 64) + u64(p1);
        const u64 product[3] = {u64(p0), u64(middle), u64((p1 >> 64) + (middle >> 64))};
        u64 borrow = 0;
        for (size_t i = 0; i < 3; ++i) {
            const Mantissa t = Mantissa(u[k + i]) - product[i] - borrow;
            u[k + i] = u64(t);
            borrow = (t >> 64) != 0 ? 1 : 0;
        }
        if (borrow) {
            // The estimate was one too large: add the divisor back.
            --estimate;
            Mantissa carry = Mantissa(u[k]) + v0;
            u[k] = u64(carry);
            carry = Mantissa(u[k + 1]) + v1 + (carry >> 64);
            u[k + 1] = u64(carry);
            u[k + 2] += u64(carry >> 64);
        }
        quotient.w[k] = u64(estimate);
    }
    remainderNonZero = (u[0] | u[1]) != 0;
    return quotient;
}

int digitCount(const U256 &v)
{
    if (v.fits128())
        return EQDecimal::digitCount(v.low128());
    // From the bit length: a value of b bits has floor((b - 1) · log10 2) + 1 digits, or one more.
    int bits = 0;
    for (int i = 3; i >= 0; --i) {
        if (v.w[size_t(i)]) {
            bits = i * 64 + 64 - __builtin_clzll(v.w[size_t(i)]);
            break;
        }
    }
    int digits = int((bits - 1) * 0.30102999566398120) + 1;
    if (digits < 78 && compare(v, pow10Wide(digits)) >= 0)
        ++digits;
    return digits;
}

// Whether dropping digits whose first is `first` (and `sticky` for any non-zero digit after it) moves the
// kept magnitude one unit up.
bool roundsUp(RoundingMode mode, bool negative, unsigned first, bool sticky, bool keptIsOdd)
{
    const bool inexact = first != 0 || sticky;
    switch (mode) {
    case RoundingMode::Down:
        return negative && inexact;
    case RoundingMode::Up:
        return !negative && inexact;
    case RoundingMode::Plain:
        return first >= 5;
    case RoundingMode::Bankers:
        return first > 5 || (first == 5 && (sticky || keptIsOdd));
    }
    return false;
}

// Drops `count` low digits of `value` (in place). Returns the first dropped digit and sets `sticky` when any
// later dropped digit is non-zero.
unsigned dropDigits(U256 &value, int count, bool &sticky)
{
    unsigned first = 0;
    while (count > 0) {
        const int step = std::min(count, 19);
        const u64 remainder = value.divSmall(detail::kPow10Reciprocals[step]);
        if (count > step) {
            sticky = sticky || remainder != 0;
        } else {
            u64 below = 0;
            first = unsigned(detail::divide128(0, remainder, detail::kPow10Reciprocals[step - 1], below));
            sticky = sticky || below != 0;
        }
        count -= step;
    }
    return first;
}

// Rounds an exact result sign × value × 10^exponent (plus `sticky` below its last digit) to 38 digits.
EQDecimal roundWide(bool negative, U256 value, long exponent, bool sticky, RoundingMode mode, CalculationError *error)
{
    const int digits = digitCount(value);
    Mantissa mantissa = 0;
    if (digits > EQDecimal::kMaxDigits) {
        const int drop = digits - EQDecimal::kMaxDigits;
        const unsigned first = dropDigits(value, drop, sticky);
        exponent += drop;
        mantissa = value.low128();
        if (first != 0 || sticky)
            setError(error, CalculationError::LossOfPrecision);
        if (roundsUp(mode, negative, first, sticky, (mantissa & 1) != 0)) {
            ++mantissa;
            if (mantissa == EQDecimal::pow10(EQDecimal::kMaxDigits)) {
                mantissa /= 10;
                ++exponent;
            }
        }
        sticky = false;
    } else {
        mantissa = value.low128();
        if (sticky) {
            // Only digits below the last one were dropped, all below half a unit.
            setError(error, CalculationError::LossOfPrecision);
            if (roundsUp(mode, negative, 0, true, false))
                ++mantissa;
            sticky = false;
        }
    }
    if (exponent > 100000)
        exponent = 100000;
    if (exponent < -100000)
        exponent = -100000;
    return detail::finish(detail::RoundingInput {negative, mantissa, int(exponent), false}, mode, error);
}

struct Parts {
    bool negative;
    Mantissa mantissa;
    int exponent;
};

Parts parts(const EQDecimal &d)
{
    return {d.isNegative(), d.mantissa(), d.exponent()};
}

EQDecimal addSigned(const EQDecimal &x, const EQDecimal &y, bool negateY, CalculationError *error, RoundingMode mode)
{
    if (x.isNaN() || y.isNaN())
        return EQDecimal::notANumber();
    Parts a = parts(x);
    Parts b = parts(y);
    if (negateY)
        b.negative = !b.negative;
    if (b.mantissa == 0)
        return x;
    if (a.mantissa == 0)
        return negateY ? y.negated() : y;
    // Bring both to a common exponent. When the exponents lie more than 39 digits apart, the operand with the
    // lower one is cut to that distance: what is cut lies far below the result's last digit and only counts
    // as "something below" (sticky).
    const int high = std::max(a.exponent, b.exponent);
    const int low = std::min(a.exponent, b.exponent);
    const int common = high - low > 39 ? high - 39 : low;
    const auto scaled = [&](const Parts &p, bool &sticky) {
        U256 v = U256::from(p.mantissa);
        if (p.exponent >= common) {
            const int up = p.exponent - common;
            for (int k = up; k > 0; k -= 19)
                v.mulAdd(kPow10Small[std::min(k, 19)]);
        } else {
            U256 dropped = v;
            const int down = common - p.exponent;
            if (down >= 78) {
                sticky = !v.isZero();
                return U256();
            }
            bool anything = false;
            const unsigned first = dropDigits(dropped, down, anything);
            sticky = first != 0 || anything;
            return dropped;
        }
        return v;
    };
    bool stickyA = false;
    bool stickyB = false;
    const U256 va = scaled(a, stickyA);
    const U256 vb = scaled(b, stickyB);
    const bool sticky = stickyA || stickyB; // at most one of them was cut
    if (a.negative == b.negative)
        return roundWide(a.negative, add(va, vb), common, sticky, mode, error);
    // Opposite signs: the larger magnitude minus the smaller. A cut operand stands for a little more than
    // its kept digits; taking one unit more off and marking the rest as sticky keeps the rounding exact.
    const int order = compare(va, vb);
    if (order == 0 && !sticky)
        return EQDecimal();
    const bool aLarger = order > 0 || (order == 0 && stickyA);
    const U256 &larger = aLarger ? va : vb;
    const U256 &smaller = aLarger ? vb : va;
    const bool smallerCut = aLarger ? stickyB : stickyA;
    U256 difference = subtract(larger, smaller);
    if (smallerCut)
        difference = subtract(difference, U256::from(1));
    return roundWide(aLarger ? a.negative : b.negative, difference, common, sticky, mode, error);
}

} // namespace

EQDecimal EQDecimal::negated() const
{
    if (m_nan || m_mantissa == 0)
        return *this;
    EQDecimal d = *this;
    d.m_negative = !d.m_negative;
    return d;
}

std::uint64_t EQDecimal::toUnsigned() const
{
    if (m_nan || isNegative() || m_mantissa == 0)
        return 0;
    const double d = toDouble();
    if (d >= 18446744073709551615.0)
        return std::numeric_limits<std::uint64_t>::max();
    if (m_exponent >= 0 && m_exponent <= 19) {
        const U256 v = multiply128(m_mantissa, pow10(m_exponent));
        if (v.fits128() && v.low128() <= std::numeric_limits<std::uint64_t>::max())
            return std::uint64_t(v.low128());
    }
    return std::uint64_t(std::llround(d));
}

EQDecimal EQDecimal::add(const EQDecimal &a, const EQDecimal &b, CalculationError *error, RoundingMode mode)
{
    return addSigned(a, b, false, error, mode);
}

EQDecimal EQDecimal::subtract(const EQDecimal &a, const EQDecimal &b, CalculationError *error, RoundingMode mode)
{
    return addSigned(a, b, true, error, mode);
}

EQDecimal EQDecimal::multiply(const EQDecimal &a, const EQDecimal &b, CalculationError *error, RoundingMode mode)
{
    if (a.isNaN() || b.isNaN())
        return notANumber();
    if (a.isZero() || b.isZero())
        return EQDecimal();
    return roundWide(a.isNegative() != b.isNegative(),
        multiply128(a.mantissa(), b.mantissa()),
        long(a.exponent()) + b.exponent(),
        false,
        mode,
        error);
}

EQDecimal EQDecimal::divide(const EQDecimal &a, const EQDecimal &b, CalculationError *error, RoundingMode mode)
{
    if (a.isNaN() || b.isNaN())
        return notANumber();
    if (b.isZero()) {
        setError(error, CalculationError::DivideByZero);
        return notANumber();
    }
    if (a.isZero())
        return EQDecimal();
    // Scale the dividend so that the quotient has 39 or 40 digits: one more than kept, for the rounding.
    const int scale = kMaxDigits + 1 + digitCount(b.mantissa()) - digitCount(a.mantissa());
    U256 numerator = U256::from(a.mantissa());
    for (int k = scale; k > 0; k -= 19)
        numerator.mulAdd(kPow10Small[std::min(k, 19)]);
    const Mantissa divisor = b.mantissa();
    U256 quotient;
    bool sticky = false;
    if (divisor >> 64 == 0) {
        quotient = numerator;
        sticky = quotient.divSmall(detail::Reciprocal::of(u64(divisor))) != 0;
    } else {
        quotient = divideByTwoLimbs(numerator, divisor, sticky);
    }
    return roundWide(
        a.isNegative() != b.isNegative(), quotient, long(a.exponent()) - b.exponent() - scale, sticky, mode, error);
}

EQDecimal EQDecimal::power(const EQDecimal &base, std::uint64_t exponent, CalculationError *error, RoundingMode mode)
{
    if (base.isNaN())
        return notANumber();
    EQDecimal result = fromUnsigned(1);
    EQDecimal square = base;
    while (exponent > 0) {
        if (exponent & 1)
            result = multiply(result, square, error, mode);
        exponent >>= 1;
        if (exponent > 0)
            square = multiply(square, square, error, mode);
        if (result.isNaN() || square.isNaN())
            return notANumber();
        if (square.isZero() && result.isZero())
            break;
    }
    return result;
}

EQDecimal EQDecimal::rounded(int places, RoundingMode mode, CalculationError *error) const
{
    if (m_nan || m_mantissa == 0 || m_exponent >= -places)
        return *this;
    const long drop = long(-places) - m_exponent;
    const bool negative = isNegative();
    Mantissa kept = 0;
    unsigned first = 0;
    bool sticky = false;
    if (drop > kMaxDigits) {
        sticky = true; // every digit lies below the first dropped position
    } else {
        U256 v = U256::from(m_mantissa);
        first = dropDigits(v, int(drop), sticky);
        kept = v.low128();
    }
    if (first != 0 || sticky)
        setError(error, CalculationError::LossOfPrecision);
    if (roundsUp(mode, negative, first, sticky, (kept & 1) != 0))
        ++kept;
    return detail::finish(detail::RoundingInput {negative, kept, -places, false}, mode, error);
}

} // namespace eq
