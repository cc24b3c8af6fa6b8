#pragma once

#include "EQDecimal.h"

namespace eq::detail::decimalmath
{

/// The named decimal constants, created once on first use (texts longer than 38 digits are rounded).
struct Constants {
    EQDecimal notANumber, epsilon, minusOne, zero, one, two;
    EQDecimal phi, pi, tau, pi_2, pi_4, sqrt2, e, log2e, log10e, ln2, ln10;
};
const Constants &constants();

// Routines on decimals. Every operation rounds half to even; out-of-domain input gives NaN.
bool isNegative(const EQDecimal &x);
bool isInteger(const EQDecimal &x);
EQDecimal add(const EQDecimal &a, const EQDecimal &b);
EQDecimal subtract(const EQDecimal &a, const EQDecimal &b);
EQDecimal multiply(const EQDecimal &a, const EQDecimal &b);
EQDecimal divide(const EQDecimal &a, const EQDecimal &b);
EQDecimal negate(const EQDecimal &x);
EQDecimal invert(const EQDecimal &x);
EQDecimal abs(const EQDecimal &x);
EQDecimal average2(const EQDecimal &a, const EQDecimal &b);
bool equalWithinEpsilon(const EQDecimal &a, const EQDecimal &b);
/// a - b × q, q being a / b rounded down to an integer.
EQDecimal mod(const EQDecimal &a, const EQDecimal &b);
/// Into (-pi, pi]: mod(x, tau), less tau above pi.
EQDecimal reduceAngle(const EQDecimal &x);

/// Newton's iteration from the first guess d (its exponent halved from 3 up), at most 50 steps, stopping once
/// x × x equals d within epsilon. Negative d gives NaN, and 0 gives 0.
EQDecimal sqrt(const EQDecimal &d);
/// 1 for p = 0; the exact integer power for a positive integer p; else the double-precision pow.
EQDecimal power(const EQDecimal &base, const EQDecimal &p);
/// Doubles (left) or halves a, n times (n rounded down; a negative n shifts the other way). A result below 1
/// becomes 0.
EQDecimal shift(const EQDecimal &a, const EQDecimal &n, bool left);
/// 1 · 2 · … · n for an integer n >= 0 (NaN once the product overflows).
EQDecimal factorial(const EQDecimal &n);

/// The series of fixed length: sin to x^45/45!, cos to x^44/44!, sinh to x^51/51!, cosh to x^20/20!. Each
/// term comes from the previous one (times x², divided by the next two factors); a term that underflows,
/// overflows or divides by zero ends the series.
EQDecimal sin(const EQDecimal &x);
EQDecimal cos(const EQDecimal &x);
/// sin / cos, the cosine first rounded to 34 places.
EQDecimal tan(const EQDecimal &x);
/// The series to x^149/149 for |x| <= 1; beyond, two half-angle reductions and 4 × atan.
EQDecimal atan(const EQDecimal &x);
EQDecimal asin(const EQDecimal &x);
EQDecimal acos(const EQDecimal &x);
EQDecimal sinh(const EQDecimal &x);
EQDecimal cosh(const EQDecimal &x);
EQDecimal tanh(const EQDecimal &x);
/// The series to x^21 for |x| <= 1, NaN beyond.
EQDecimal asinh(const EQDecimal &x);
/// The double-precision acosh.
EQDecimal acosh(const EQDecimal &x);
/// The series to x^19 for |x| <= 1, NaN beyond.
EQDecimal atanh(const EQDecimal &x);

} // namespace eq::detail::decimalmath
