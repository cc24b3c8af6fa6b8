/*
 * Decimal math built on EQDecimal arithmetic: thin wrappers over its add, subtract, multiply and
 * divide, a table of named constants built on first use, and iterative or series approximations of
 * the square root and the trigonometric and hyperbolic functions. The transcendental routines are
 * composed from the wrappers, so EQDecimal rounds every intermediate step. sin and cos first
 * reduce the angle with mod and the tau from constants(). The factorial-style series share one
 * helper that stops early on a hard calculation error. power and acosh fall back to double
 * precision.
 */
#include "EQDecimalMath.h"

#include <cmath>

namespace eq::detail::decimalmath
{

namespace
{

using CE = EQDecimal::CalculationError;
using RM = EQDecimal::RoundingMode;

// A text that does not parse gives NaN rather than an empty optional, so a bad constant shows up
// as NaN wherever it is used.
EQDecimal parse(const char *text)
{
    return EQDecimal::fromString(text).value_or(EQDecimal::notANumber());
}

// Only the hard errors count. NoError and LossOfPrecision let a series go on, because almost every
// term loses some digits.
bool failed(CE error)
{
    return error == CE::Underflow || error == CE::Overflow || error == CE::DivideByZero;
}

EQDecimal small(std::uint64_t n)
{
    return EQDecimal::fromUnsigned(n);
}

// s + sign × term for the terms x^k / k! with k = first, first + 2, …, last; `subtractFirst` alternates the
// signs starting with a subtraction, otherwise every term is added.
EQDecimal factorialSeries(const EQDecimal &x, EQDecimal s, EQDecimal term, int first, int last, bool alternate)
{
    // Each new term is the previous one times x² divided by (k-1)·k. For sin (first = 3, term =
    // x), the first step gives x·x²/(2·3) = x³/3!, and the next gives x³/3!·x²/(4·5) = x⁵/5!.
    const EQDecimal x2 = multiply(x, x);
    bool subtractNext = true;
    for (int k = first; k <= last; k += 2) {
        // A fresh error slot for each term, so an error from an earlier term cannot end a later
        // one.
        CE error = CE::NoError;
        term = EQDecimal::multiply(term, x2, &error);
        term = EQDecimal::divide(term, small(std::uint64_t(k - 1) * std::uint64_t(k)), &error);
        if (failed(error) || term.isNaN())
            break;
        // With alternation the first added term is subtracted (sin: x - x³/3! + x⁵/5! …). Without
        // it, every term is added (sinh, cosh).
        s = alternate && subtractNext ? subtract(s, term) : add(s, term);
        subtractNext = !subtractNext;
    }
    return s;
}

} // namespace

const Constants &constants()
{
    // Built once by the lambda, and the function-local static gives thread-safe initialisation.
    // tau is computed as 2 × pi instead of parsed.
    static const Constants c = [] {
        Constants k;
        k.notANumber = EQDecimal::notANumber();
        k.epsilon = parse("1e-64");
        k.minusOne = EQDecimal::fromInteger(-1);
        k.zero = EQDecimal();
        k.one = EQDecimal::fromInteger(1);
        k.two = EQDecimal::fromInteger(2);
        k.phi = parse("1.61803398874989484820458683436563811772030917980576286213544862270526046281890");
        k.pi = parse(
            "3.1415926535897932384626433832795028841971693993751058209749445923078164062862089986280348253421170679");
        k.tau = EQDecimal::multiply(k.two, k.pi);
        k.pi_2 = parse(
            "1.5707963267948966192313216916397514420985846996875529104874722961539082031431044993140174126710585340");
        k.pi_4 = parse(
            "0.7853981633974483096156608458198757210492923498437764552437361480769541015715522496570087063355292670");
        k.sqrt2 = parse(
            "1.414213562373095048801688724209698078569671875376948073176679737990732478462107038850387534327641572");
        k.e = parse(
            "2.7182818284590452353602874713526624977572470936999595749669676277240766303535475945713821785251664274");
        k.log2e = parse(
            "1.4426950408889634073599246810018921374266459541529859341354494069311092191811850798855266228935063445");
        k.log10e = parse(
            "0.4342944819032518276511289189166050822943970058036665661144537831658646492088707747292249493384317483");
        k.ln2 = parse(
            "0.693147180559945309417232121458176568075500134360255254120680009493393621969694715605863326996418687");
        k.ln10 = parse(
            "2.30258509299404568401799145468436420760110148862877297603332790096757260967735248023599720508959830");
        return k;
    }();
    return c;
}

bool isNegative(const EQDecimal &x)
{
    return x.isNegative();
}

bool isInteger(const EQDecimal &x)
{
    // Rounding Down goes toward minus infinity, so -2.5 rounds to -3 and is not an integer, while
    // -3 equals its rounding and is one. NaN is excluded first.
    return !x.isNaN() && x.rounded(0, RM::Down) == x;
}

EQDecimal add(const EQDecimal &a, const EQDecimal &b)
{
    return EQDecimal::add(a, b);
}

EQDecimal subtract(const EQDecimal &a, const EQDecimal &b)
{
    return EQDecimal::subtract(a, b);
}

EQDecimal multiply(const EQDecimal &a, const EQDecimal &b)
{
    return EQDecimal::multiply(a, b);
}

EQDecimal divide(const EQDecimal &a, const EQDecimal &b)
{
    return EQDecimal::divide(a, b);
}

EQDecimal negate(const EQDecimal &x)
{
    // x × (-1), which is exact: the sign flips.
    return x.negated();
}

EQDecimal invert(const EQDecimal &x)
{
    // Division by zero is left to EQDecimal::divide.
    return divide(constants().one, x);
}

EQDecimal abs(const EQDecimal &x)
{
    return isNegative(x) ? negate(x) : x;
}

EQDecimal average2(const EQDecimal &a, const EQDecimal &b)
{
    // (a + b) / 2 as (a + b) × 0.5: both round the same exact half, and a product needs no long division.
    static const EQDecimal half = parse("0.5");
    return multiply(add(a, b), half);
}

bool equalWithinEpsilon(const EQDecimal &a, const EQDecimal &b)
{
    // The test is absolute, not relative: two values near 1e-70 always compare equal, however far
    // apart they are in relative terms.
    return abs(subtract(a, b)) < constants().epsilon;
}

EQDecimal mod(const EQDecimal &a, const EQDecimal &b)
{
    // The quotient is rounded toward minus infinity, so for a positive b the result lies in [0,
    // b). For example, mod(-1, tau): -1/tau ≈ -0.159 rounds to -1, giving -1 + tau ≈ 5.283.
    const EQDecimal q = divide(a, b).rounded(0, RM::Down);
    return subtract(a, multiply(b, q));
}

EQDecimal reduceAngle(const EQDecimal &x)
{
    const EQDecimal r = mod(x, constants().tau);
    // Continuing the example, 5.283 > pi, so subtracting tau gives back -1. Angles already in
    // (-pi, pi] come back unchanged apart from rounding.
    return r > constants().pi ? subtract(r, constants().tau) : r;
}

EQDecimal sqrt(const EQDecimal &d)
{
    if (d.isNaN() || isNegative(d))
        return EQDecimal::notANumber();
    if (d.isZero())
        return d;
    EQDecimal x = d;
    // A value stored with a trailing-zero exponent of 3 or more starts from a guess with half the
    // exponent. 1000000, stored as 1 × 10^6, starts at 1 × 10^3, which is already its root.
    if (d.exponent() >= 3)
        x = EQDecimal::fromParts(false, d.mantissa(), d.exponent() / 2);
    for (int step = 0; step < 50; ++step) {
        // Newton's step for x² = d: the mean of x and d/x.
        x = average2(x, divide(d, x));
        if (equalWithinEpsilon(multiply(x, x), d))
            break;
    }
    return x;
}

EQDecimal power(const EQDecimal &base, const EQDecimal &p)
{
    if (p.isZero())
        return constants().one;
    // A non-negative integer exponent goes through EQDecimal::power with an integer count. Every
    // other exponent, such as 0.5 or -2, is computed in doubles, so only about 16 significant
    // digits survive.
    if (!p.isNaN() && !isNegative(p) && isInteger(p))
        return EQDecimal::power(base, p.toUnsigned());
    return EQDecimal::fromDouble(std::pow(base.toDouble(), p.toDouble()));
}

EQDecimal shift(const EQDecimal &a, const EQDecimal &n, bool left)
{
    // The count is rounded toward minus infinity, so -1.5 becomes -2 and then shifts the other way
    // by 2.
    EQDecimal count = n.rounded(0, RM::Down);
    if (count.isNaN() || a.isNaN())
        return EQDecimal::notANumber();
    if (isNegative(count)) {
        left = !left;
        count = negate(count);
    }
    EQDecimal result = a;
    // Each step doubles or halves: within some 450 steps any value has overflowed (NaN) or reached 0, which
    // ends the loop however large the count is.
    for (std::uint64_t steps = count.toUnsigned(); steps > 0 && !result.isNaN() && !result.isZero(); --steps)
        result = left ? multiply(result, constants().two) : divide(result, constants().two);
    if (result.isNaN())
        return result;
    // Only results below 1 are cut to zero. shift(5, 3, false) gives 0.625 and becomes 0, while
    // shift(5, 1, false) keeps 2.5.
    return result < constants().one ? constants().zero : result;
}

EQDecimal factorial(const EQDecimal &n)
{
    EQDecimal product = constants().one;
    // The loop runs from 2 to the integer part of |n|, so 0 and 1 both give 1.
    const std::uint64_t last = abs(n).toUnsigned();
    // The loop stops as soon as the product is NaN, so later multiplications do no work.
    for (std::uint64_t k = 2; k <= last && !product.isNaN(); ++k)
        product = multiply(product, small(k));
    return product;
}

EQDecimal sin(const EQDecimal &x)
{
    const EQDecimal r = reduceAngle(x);
    // Both the start value and the first term are the reduced angle r.
    return factorialSeries(r, r, r, 3, 45, true);
}

EQDecimal cos(const EQDecimal &x)
{
    const EQDecimal r = reduceAngle(x);
    return factorialSeries(r, constants().one, constants().one, 2, 44, true);
}

EQDecimal tan(const EQDecimal &x)
{
    // Rounding to 34 places turns a cosine within 10^-34 of zero into exactly zero.
    return divide(sin(x), cos(x).rounded(34, RM::Bankers));
}

EQDecimal atan(const EQDecimal &x)
{
    if (x.isNaN())
        return x;
    // With x = tan θ, x / (1 + √(1 + x²)) is tan(θ/2). Applied twice, it gives tan(θ/4), which
    // lies within [-1, 1] for any x. Multiplying its arctangent by 4 restores θ.
    if (abs(x) > constants().one) {
        const EQDecimal y = divide(x, add(constants().one, sqrt(add(constants().one, multiply(x, x)))));
        const EQDecimal z = divide(y, add(constants().one, sqrt(add(constants().one, multiply(y, y)))));
        return multiply(EQDecimal::fromUnsigned(4), atan(z));
    }
    const EQDecimal x2 = multiply(x, x);
    EQDecimal s = x;
    EQDecimal xk = x;
    bool subtractNext = true;
    for (int k = 3; k <= 149; k += 2) {
        CE error = CE::NoError;
        xk = EQDecimal::multiply(xk, x2, &error);
        // If the power x^k fails, the term is zero. Otherwise the term is x^k / k, alternating x -
        // x³/3 + x⁵/5 ….
        EQDecimal term = failed(error) ? constants().zero : EQDecimal::divide(xk, small(std::uint64_t(k)), &error);
        // After a hard error the zero term is still added, and then the loop ends.
        const bool last = failed(error);
        if (last)
            term = constants().zero;
        s = subtractNext ? subtract(s, term) : add(s, term);
        subtractNext = !subtractNext;
        if (last)
            break;
    }
    return s;
}

EQDecimal asin(const EQDecimal &x)
{
    if (x.isNaN())
        return x;
    // ±1 are answered directly, because 1 - x² = 0 would put a zero under the division below.
    if (x == constants().one)
        return constants().pi_2;
    if (x == constants().minusOne)
        return negate(constants().pi_2);
    if (abs(x) > constants().one)
        return EQDecimal::notANumber();
    // x / √(1 - x²) is the tangent of the angle whose sine is x.
    return atan(divide(x, sqrt(subtract(constants().one, multiply(x, x)))));
}

EQDecimal acos(const EQDecimal &x)
{
    return subtract(constants().pi_2, asin(x));
}

EQDecimal sinh(const EQDecimal &x)
{
    return factorialSeries(x, x, x, 3, 51, false);
}

EQDecimal cosh(const EQDecimal &x)
{
    return factorialSeries(x, constants().one, constants().one, 2, 20, false);
}

EQDecimal tanh(const EQDecimal &x)
{
    return divide(sinh(x), cosh(x));
}

EQDecimal asinh(const EQDecimal &x)
{
    if (x.isNaN() || abs(x) > constants().one)
        return EQDecimal::notANumber();
    const EQDecimal x2 = multiply(x, x);
    EQDecimal s = x;
    EQDecimal c = constants().one;
    EQDecimal xp = x;
    bool subtractNext = true;
    for (int k = 1; k <= 19; k += 2) {
        // c runs through (1·3·…·k)/(2·4·…·(k+1)). At k = 1, c = 1/2 and the term is (1/2)·x³/3 =
        // x³/6.
        c = divide(multiply(c, small(std::uint64_t(k))), small(std::uint64_t(k + 1)));
        xp = multiply(xp, x2);
        const EQDecimal term = divide(multiply(c, xp), small(std::uint64_t(k + 2)));
        s = subtractNext ? subtract(s, term) : add(s, term);
        subtractNext = !subtractNext;
    }
    return s;
}

EQDecimal acosh(const EQDecimal &x)
{
    return EQDecimal::fromDouble(std::acosh(x.toDouble()));
}

EQDecimal atanh(const EQDecimal &x)
{
    if (x.isNaN() || abs(x) > constants().one)
        return EQDecimal::notANumber();
    const EQDecimal x2 = multiply(x, x);
    EQDecimal s = x;
    EQDecimal xp = x;
    for (int k = 3; k <= 19; k += 2) {
        xp = multiply(xp, x2);
        // Every term is added: x + x³/3 + x⁵/5 + … + x¹⁹/19.
        s = add(s, divide(xp, small(std::uint64_t(k))));
    }
    return s;
}

} // namespace eq::detail::decimalmath
