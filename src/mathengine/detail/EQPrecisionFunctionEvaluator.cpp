/*
 * Gives the standard functions listed in kOverrides decimal handlers in place of the inherited
 * double-precision ones, so those names compute in EQDecimal through decimalmath; the other names
 * keep the base class's handlers. Each handler receives a Call, checks the argument count through
 * the base helpers before evaluating anything, then evaluates the arguments left to right and
 * stops at the first failure. It computes the result in decimal and wraps it with
 * EQNumber::fromDecimal. Degrees mode is handled by wrappers: one converts a trigonometric
 * argument to radians and the other converts an inverse result to degrees. The constructor patches
 * m_handlers by standard index, so the base constructor must already have filled that vector.
 */
#include "EQPrecisionFunctionEvaluator.h"

#include "EQDecimalMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace eq::detail
{

namespace
{

namespace dm = decimalmath;
using Call = EQFunctionEvaluator::Call;
using Result = std::optional<EQNumber>;
using Routine = EQDecimal (*)(const EQDecimal &);

// A null result comes from EQFunctionEvaluator::argument and passes on the error it set; a value
// is converted to decimal only after it has been evaluated.
std::optional<EQDecimal> argumentDecimal(Call &c, size_t index)
{
    const auto value = EQFunctionEvaluator::argument(c, index);
    if (!value)
        return std::nullopt;
    return value->toDecimal();
}

Result number(const EQDecimal &value)
{
    return EQNumber::fromDecimal(value);
}

// Multiplies before dividing, so 90 becomes 90·π/180 = π/2.
EQDecimal toRadians(const EQDecimal &x)
{
    return dm::divide(dm::multiply(x, dm::constants().pi), EQDecimal::fromUnsigned(180));
}

// The inverse of toRadians: π/2 becomes (π/2)·180/π = 90.
EQDecimal toDegrees(const EQDecimal &x)
{
    return dm::divide(dm::multiply(x, EQDecimal::fromUnsigned(180)), dm::constants().pi);
}

// One argument; the routine as is.
template<Routine F>
Result unary(Call &c)
{
    // The count is checked before any argument is evaluated, so a wrong count never runs an
    // argument.
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    const auto x = argumentDecimal(c, 0);
    if (!x)
        return std::nullopt;
    return number(F(*x));
}

// DTOR: the argument in degrees in Degrees mode.
template<Routine F>
Result unaryFromDegrees(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    // Decided before evaluation because it inspects the argument node. In Degrees mode sin(30)
    // becomes sin(π/6) = 0.5, while sin(dtor(30)) is not converted a second time.
    const bool convert = EQFunctionEvaluator::convertsArgumentFromDegrees(c, 0);
    const auto x = argumentDecimal(c, 0);
    if (!x)
        return std::nullopt;
    return number(F(convert ? toRadians(*x) : *x));
}

// RTOD: the result in degrees in Degrees mode.
template<Routine F>
Result unaryToDegrees(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    const auto x = argumentDecimal(c, 0);
    if (!x)
        return std::nullopt;
    // In Degrees mode asin(1) gives π/2, which is turned into 90; the table also routes the
    // inverse hyperbolic names through this wrapper.
    const EQDecimal result = F(*x);
    return number(c.self.degrees() ? toDegrees(result) : result);
}

template<EQDecimal (*F)(const EQDecimal &, const EQDecimal &)>
Result binary(Call &c)
{
    // Both counts and order follow the base rules: x is evaluated before y, and a failure of x
    // leaves y unevaluated.
    if (!EQFunctionEvaluator::requireCount(c, 2))
        return std::nullopt;
    const auto x = argumentDecimal(c, 0);
    if (!x)
        return std::nullopt;
    const auto y = argumentDecimal(c, 1);
    if (!y)
        return std::nullopt;
    return number(F(*x, *y));
}

template<EQDecimal (*F)(const EQDecimal &, const EQDecimal &)>
Result additive(Call &c)
{
    // additiveOperands evaluates the second operand under a PercentBaseScope holding the first, so
    // in 200+10% the percent reuses 200 instead of evaluating it again: 200 + 20 = 220.
    EQNumber x;
    EQNumber y;
    if (!EQFunctionEvaluator::additiveOperands(c, x, y))
        return std::nullopt;
    return number(F(x.toDecimal(), y.toDecimal()));
}

template<EQDecimal dm::Constants::*Member>
Result constant(Call &c)
{
    // Constants accept exactly zero arguments, so pi(1) fails on the count.
    if (!EQFunctionEvaluator::requireCount(c, 0))
        return std::nullopt;
    return number(dm::constants().*Member);
}

// Checks the minimum count first, then evaluates every argument in order and returns null at the
// first failure, discarding the values already collected.
std::optional<std::vector<EQDecimal>> values(Call &c, size_t minimum)
{
    if (!EQFunctionEvaluator::requireAtLeast(c, minimum))
        return std::nullopt;
    std::vector<EQDecimal> out;
    out.reserve(c.arguments.size());
    for (size_t i = 0; i < c.arguments.size(); ++i) {
        const auto x = argumentDecimal(c, i);
        if (!x)
            return std::nullopt;
        out.push_back(*x);
    }
    return out;
}

EQDecimal sumOf(const std::vector<EQDecimal> &v)
{
    EQDecimal sum;
    for (const EQDecimal &x : v)
        sum = dm::add(sum, x);
    return sum;
}

// The routines behind the names -----------------------------------------------------------------------------

EQDecimal rCsc(const EQDecimal &x)
{
    return dm::invert(dm::sin(x));
}
EQDecimal rSec(const EQDecimal &x)
{
    return dm::invert(dm::cos(x));
}
EQDecimal rCotan(const EQDecimal &x)
{
    return dm::invert(dm::tan(x));
}
EQDecimal rCsch(const EQDecimal &x)
{
    return dm::invert(dm::sinh(x));
}
EQDecimal rSech(const EQDecimal &x)
{
    return dm::invert(dm::cosh(x));
}
EQDecimal rCotanh(const EQDecimal &x)
{
    return dm::invert(dm::tanh(x));
}
EQDecimal rAsec(const EQDecimal &x)
{
    return dm::acos(dm::invert(x));
}
EQDecimal rAcsc(const EQDecimal &x)
{
    // acsc(x) = π/2 − asec(x): for x = 1, asec(1) = acos(1) = 0, giving π/2.
    return dm::subtract(dm::constants().pi_2, rAsec(x));
}
EQDecimal rAcotan(const EQDecimal &x)
{
    // acotan(1) = π/2 − π/4 = π/4.
    return dm::subtract(dm::constants().pi_2, dm::atan(x));
}
EQDecimal rAcsch(const EQDecimal &x)
{
    return dm::asinh(dm::invert(x));
}
EQDecimal rAsech(const EQDecimal &x)
{
    return dm::acosh(dm::invert(x));
}
EQDecimal rAcotanh(const EQDecimal &x)
{
    return dm::atanh(dm::invert(x));
}
EQDecimal rVersin(const EQDecimal &x)
{
    return dm::subtract(dm::constants().one, dm::cos(x));
}
EQDecimal rVercosin(const EQDecimal &x)
{
    return dm::add(dm::constants().one, dm::cos(x));
}
EQDecimal rCoversin(const EQDecimal &x)
{
    return dm::subtract(dm::constants().one, dm::sin(x));
}
EQDecimal rCovercosin(const EQDecimal &x)
{
    return dm::add(dm::constants().one, dm::sin(x));
}
EQDecimal rHaversin(const EQDecimal &x)
{
    // haversin(π) = (1 − cos π)/2 = (1 + 1)/2 = 1.
    return dm::divide(rVersin(x), dm::constants().two);
}
EQDecimal rHavercosin(const EQDecimal &x)
{
    return dm::divide(rVercosin(x), dm::constants().two);
}
EQDecimal rHacoversin(const EQDecimal &x)
{
    return dm::divide(rCoversin(x), dm::constants().two);
}
EQDecimal rHacovercosin(const EQDecimal &x)
{
    return dm::divide(rCovercosin(x), dm::constants().two);
}
EQDecimal rExsec(const EQDecimal &x)
{
    return dm::subtract(dm::invert(dm::cos(x)), dm::constants().one);
}
EQDecimal rExcsc(const EQDecimal &x)
{
    return dm::subtract(dm::invert(dm::sin(x)), dm::constants().one);
}
EQDecimal rCrd(const EQDecimal &x)
{
    // crd(π) = 2·sin(π/2) = 2.
    return dm::multiply(dm::constants().two, dm::sin(dm::divide(x, dm::constants().two)));
}
EQDecimal rCeil(const EQDecimal &x)
{
    return x.rounded(0, EQDecimal::RoundingMode::Up);
}
EQDecimal rFloor(const EQDecimal &x)
{
    return x.rounded(0, EQDecimal::RoundingMode::Down);
}
EQDecimal rNthroot(const EQDecimal &x, const EQDecimal &y)
{
    // nthroot(8, 3) = 8^(1/3) = 2; the root index is the second argument.
    return dm::power(x, dm::invert(y));
}
EQDecimal rLshift(const EQDecimal &a, const EQDecimal &n)
{
    // The boolean selects the direction: true here for left, false in rRshift.
    return dm::shift(a, n, true);
}
EQDecimal rRshift(const EQDecimal &a, const EQDecimal &n)
{
    return dm::shift(a, n, false);
}

Result hFactorial(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    const auto x = argumentDecimal(c, 0);
    if (!x)
        return std::nullopt;
    // The integer test comes first, so a non-integer, negative or not, goes to the double gamma
    // function: 0.5 gives Γ(1.5) ≈ 0.886 and −0.5 gives Γ(0.5) ≈ 1.772. Only negative integers,
    // the poles, give NaN, and the remaining non-negative integers use the exact decimal
    // factorial.
    if (!dm::isInteger(*x))
        return EQNumber(std::tgamma(x->toDouble() + 1));
    if (dm::isNegative(*x))
        return EQNumber(std::numeric_limits<double>::quiet_NaN());
    return number(dm::factorial(*x));
}

Result hSum(Call &c)
{
    // A sum needs at least one argument, whereas average, median and stddev need two.
    const auto v = values(c, 1);
    return v ? number(sumOf(*v)) : std::nullopt;
}

Result hAverage(Call &c)
{
    const auto v = values(c, 2);
    return v ? number(dm::divide(sumOf(*v), EQDecimal::fromUnsigned(v->size()))) : std::nullopt;
}

Result hMedian(Call &c)
{
    auto v = values(c, 2);
    if (!v)
        return std::nullopt;
    // NaN orders first under compare(): a strict weak ordering either way.
    std::sort(v->begin(), v->end(), [](const EQDecimal &a, const EQDecimal &b) { return a < b; });
    const size_t n = v->size();
    // An odd count takes the middle value, so {5,1,3} sorts to 1,3,5 and gives index 1, which is
    // 3. An even count averages the two middle values, so {3,1,2,4} gives average2(2,3) = 2.5.
    return number(n % 2 ? (*v)[n / 2] : dm::average2((*v)[n / 2 - 1], (*v)[n / 2]));
}

// The population form divides by the count, not count − 1. For {2,4} the mean is 3, the squares
// sum to 1 + 1 = 2, and √(2/2) = 1.
Result hStddev(Call &c)
{
    const auto v = values(c, 2);
    if (!v)
        return std::nullopt;
    const EQDecimal count = EQDecimal::fromUnsigned(v->size());
    const EQDecimal mean = dm::divide(sumOf(*v), count);
    EQDecimal squares;
    for (const EQDecimal &x : *v)
        squares = dm::add(squares, dm::power(dm::subtract(x, mean), dm::constants().two));
    return number(dm::sqrt(dm::divide(squares, count)));
}

Result hPercent(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    const auto x = argumentDecimal(c, 0);
    if (!x)
        return std::nullopt;
    // The base is the first operand of the enclosing add or subtract, else 1. So 50+10% gives
    // 50·10/100 = 5 for the percent, and a lone 10% gives 0.1.
    const auto base = EQFunctionEvaluator::percentBase(c);
    if (!base)
        return std::nullopt;
    return number(dm::divide(dm::multiply(base->toDecimal(), *x), EQDecimal::fromUnsigned(100)));
}

Result hDtor(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    const auto x = argumentDecimal(c, 0);
    // Unlike the wrappers, dtor and rtod convert in every angle mode.
    return x ? number(toRadians(*x)) : std::nullopt;
}

Result hRtod(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    const auto x = argumentDecimal(c, 0);
    return x ? number(toDegrees(*x)) : std::nullopt;
}

// The names without an entry here keep the double-precision handlers: exp, ln, log and log2, the logical and
// bitwise functions, min, max and random.
struct Override {
    // The lower-case standard name whose handler is replaced.
    const char *name;
    EQFunctionEvaluator::Handler handler;
};

// Each name must be a standard name in lower case, because the constructor uses its index without
// checking for −1.
const Override kOverrides[] = {
    {"abs", unary<dm::abs>},
    {"acos", unaryToDegrees<dm::acos>},
    {"acosh", unaryToDegrees<dm::acosh>},
    {"acotan", unaryToDegrees<rAcotan>},
    {"acotanh", unaryToDegrees<rAcotanh>},
    {"acsc", unaryToDegrees<rAcsc>},
    {"acsch", unaryToDegrees<rAcsch>},
    {"add", additive<dm::add>},
    {"asec", unaryToDegrees<rAsec>},
    {"asech", unaryToDegrees<rAsech>},
    {"asin", unaryToDegrees<dm::asin>},
    {"asinh", unaryToDegrees<dm::asinh>},
    {"atan", unaryToDegrees<dm::atan>},
    {"atanh", unaryToDegrees<dm::atanh>},
    {"average", hAverage},
    {"ceil", unary<rCeil>},
    {"cos", unaryFromDegrees<dm::cos>},
    {"cosh", unaryFromDegrees<dm::cosh>},
    {"cotan", unaryFromDegrees<rCotan>},
    {"cotanh", unaryFromDegrees<rCotanh>},
    {"covercosin", unaryFromDegrees<rCovercosin>},
    {"coversin", unaryFromDegrees<rCoversin>},
    {"crd", unaryFromDegrees<rCrd>},
    {"csc", unaryFromDegrees<rCsc>},
    {"csch", unaryFromDegrees<rCsch>},
    {"divide", binary<dm::divide>},
    {"dtor", hDtor},
    {"e", constant<&dm::Constants::e>},
    {"excsc", unaryFromDegrees<rExcsc>},
    {"exsec", unaryFromDegrees<rExsec>},
    {"factorial", hFactorial},
    {"floor", unary<rFloor>},
    {"hacovercosin", unaryFromDegrees<rHacovercosin>},
    {"hacoversin", unaryFromDegrees<rHacoversin>},
    {"havercosin", unaryFromDegrees<rHavercosin>},
    {"haversin", unaryFromDegrees<rHaversin>},
    {"ln10", constant<&dm::Constants::ln10>},
    {"ln2", constant<&dm::Constants::ln2>},
    {"log10e", constant<&dm::Constants::log10e>},
    {"log2e", constant<&dm::Constants::log2e>},
    {"lshift", binary<rLshift>},
    {"median", hMedian},
    {"mod", binary<dm::mod>},
    {"multiply", binary<dm::multiply>},
    {"negate", unary<dm::negate>},
    {"nthroot", binary<rNthroot>},
    {"percent", hPercent},
    {"phi", constant<&dm::Constants::phi>},
    {"pi", constant<&dm::Constants::pi>},
    {"pi_2", constant<&dm::Constants::pi_2>},
    {"pi_4", constant<&dm::Constants::pi_4>},
    {"pow", binary<dm::power>},
    {"rshift", binary<rRshift>},
    {"rtod", hRtod},
    {"sec", unaryFromDegrees<rSec>},
    {"sech", unaryFromDegrees<rSech>},
    {"sin", unaryFromDegrees<dm::sin>},
    {"sinh", unaryFromDegrees<dm::sinh>},
    {"sqrt", unary<dm::sqrt>},
    {"sqrt2", constant<&dm::Constants::sqrt2>},
    {"stddev", hStddev},
    {"subtract", additive<dm::subtract>},
    {"sum", hSum},
    {"tan", unaryFromDegrees<dm::tan>},
    {"tanh", unaryFromDegrees<dm::tanh>},
    {"tau", constant<&dm::Constants::tau>},
    {"vercosin", unaryFromDegrees<rVercosin>},
    {"versin", unaryFromDegrees<rVersin>},
};

} // namespace

EQPrecisionFunctionEvaluator::EQPrecisionFunctionEvaluator(EQMathEvaluator &evaluator) : EQFunctionEvaluator(evaluator)
{
    dm::constants(); // created once, before the first evaluation needs them
    // Entries overwrite the base handler at each name's index; a name listed twice would keep its
    // last handler.
    for (const Override &entry : kOverrides)
        m_handlers[size_t(standardFunctionIndex(entry.name))] = entry.handler;
}

} // namespace eq::detail
