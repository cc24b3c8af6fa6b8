/*
 * Evaluates the standard functions of expression trees in double precision, and routes every other
 * function name to the math evaluator's resolver. A sorted table pairs each lower-case name with a
 * handler, and the position of a name in the table is its standard index; the constructor copies
 * the handlers in that order, and dispatch indexes them by the node's stored index. A handler
 * receives a Call with the node, its arguments and substitutions, and evaluates the arguments
 * through the math evaluator, where a nullopt ends the call. add and subtract install a
 * thread-local percent base while their second operand is evaluated, so percent() there can scale
 * by the first operand.
 */
#include "EQFunctionEvaluator.h"

#include "EQExpressionNodes.h"
#include "EQUnicode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <unordered_map>

namespace eq::detail
{

namespace
{

// Used by the degree conversions and the pi constant.
constexpr double kPi = 3.141592653589793;

// The innermost add or subtract whose second operand is being evaluated, with its first operand's value.
thread_local const EQExpression *t_percentParent = nullptr;
// Each thread has its own pair. PercentBaseScope saves and restores the pair, so nested additions
// each see their own base.
thread_local EQNumber t_percentBase;

using Call = EQFunctionEvaluator::Call;
using Result = std::optional<EQNumber>;

// Double to integer conversions saturate (NaN gives 0): a plain cast of an out-of-range double is undefined.
std::int64_t toInt64(double x)
{
    if (std::isnan(x))
        return 0;
    // INT64_MAX converts to the double 2^63, so every value that does not fit is caught by this
    // test.
    if (x >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    // -2^63 is exact as a double and equals INT64_MIN.
    if (x <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

// Values beyond 32 bits keep their low 32 bits: 4294967296.5 truncates to 4294967296 and becomes
// 0.
std::uint32_t toUInt32(double x)
{
    // Like a C conversion through a wider integer: -1 wraps to 4294967295.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(toInt64(x)));
}

// For example, 180 becomes pi and 90 becomes pi/2.
double dtor(double x)
{
    return x / 180 * kPi;
}

double rtod(double x)
{
    return x / kPi * 180;
}

// Handler templates -----------------------------------------------------------------------------------------

template<double (*F)(double)>
Result unary(Call &c)
{
    // Each handler first checks the argument count, which reports its own error, and returns
    // nullopt as soon as an argument fails to evaluate.
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    const auto x = EQFunctionEvaluator::argumentDouble(c, 0);
    if (!x)
        return std::nullopt;
    return EQNumber(F(*x));
}

// DTOR: the argument is in degrees in Degrees mode.
template<double (*F)(double)>
Result unaryFromDegrees(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    // The decision is made from the argument node before it is evaluated. sin(dtor(90)) in Degrees
    // mode is converted only once, by dtor itself.
    const bool convert = EQFunctionEvaluator::convertsArgumentFromDegrees(c, 0);
    const auto x = EQFunctionEvaluator::argumentDouble(c, 0);
    if (!x)
        return std::nullopt;
    return EQNumber(F(convert ? dtor(*x) : *x));
}

// RTOD: the result is in degrees in Degrees mode.
template<double (*F)(double)>
Result unaryToDegrees(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    const auto x = EQFunctionEvaluator::argumentDouble(c, 0);
    if (!x)
        return std::nullopt;
    const double result = F(*x);
    // acos(0) gives 90 in Degrees mode and pi/2 otherwise.
    return EQNumber(c.self.degrees() ? rtod(result) : result);
}

// Arguments are evaluated left to right, and the second is never evaluated once the first fails.
template<double (*F)(double, double)>
Result binary(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 2))
        return std::nullopt;
    const auto x = EQFunctionEvaluator::argumentDouble(c, 0);
    if (!x)
        return std::nullopt;
    const auto y = EQFunctionEvaluator::argumentDouble(c, 1);
    if (!y)
        return std::nullopt;
    return EQNumber(F(*x, *y));
}

constexpr double kE = 2.718281828459045;
constexpr double kLn10 = 2.302585092994046;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kLog10e = 0.4342944819032518;
constexpr double kLog2e = 1.4426950408889634;
constexpr double kPhi = 1.618033988749895;
constexpr double kPi2 = 1.5707963267948966;
constexpr double kPi4 = 0.7853981633974483;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kTau = 6.283185307179586;

// Each constant gets its own instantiation from the reference to its constexpr double. A constant
// accepts no arguments, so pi(1) is reported as an error.
template<const double &Value>
Result constant(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 0))
        return std::nullopt;
    return EQNumber(Value);
}

// All argument values, with at least `minimum` arguments.
std::optional<std::vector<double>> values(Call &c, size_t minimum)
{
    if (!EQFunctionEvaluator::requireAtLeast(c, minimum))
        return std::nullopt;
    std::vector<double> out;
    out.reserve(c.arguments.size());
    for (size_t i = 0; i < c.arguments.size(); ++i) {
        // The first argument that fails ends the collection, and no later argument is evaluated.
        const auto x = EQFunctionEvaluator::argumentDouble(c, i);
        if (!x)
            return std::nullopt;
        out.push_back(*x);
    }
    return out;
}

// Orders NaN after every number, so that sorting stays a strict weak ordering.
bool lessNaNLast(double a, double b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

// The functions ---------------------------------------------------------------------------------------------

double fAbs(double x)
{
    return std::fabs(x);
}
double fAcos(double x)
{
    return std::acos(x);
}
double fAcosh(double x)
{
    return std::acosh(x);
}
double fAcotan(double x)
{
    // For x = 0, 1/x is infinity and atan gives pi/2.
    return std::atan(1 / x);
}
double fAcotanh(double x)
{
    return std::atanh(1 / x);
}
double fAcsc(double x)
{
    return std::asin(1 / x);
}
double fAcsch(double x)
{
    return std::asinh(1 / x);
}
// Both operands come through additiveOperands, so a percent call in the second operand scales by
// the first: add(200, percent(10)) gives 200 + 20 = 220.
template<double (*F)(double, double)>
Result additive(Call &c)
{
    EQNumber x;
    EQNumber y;
    if (!EQFunctionEvaluator::additiveOperands(c, x, y))
        return std::nullopt;
    return EQNumber(F(x.toDouble(), y.toDouble()));
}

double fAdd(double x, double y)
{
    return x + y;
}
double fAnd(double x, double y)
{
    // The operands are truncated and saturated to integers first: and(6.9, 3) is 6 & 3 = 2.
    return double(toInt64(x) & toInt64(y));
}
double fAsec(double x)
{
    return std::acos(1 / x);
}
double fAsech(double x)
{
    return std::acosh(1 / x);
}
double fAsin(double x)
{
    return std::asin(x);
}
double fAsinh(double x)
{
    return std::asinh(x);
}
double fAtan(double x)
{
    return std::atan(x);
}
double fAtanh(double x)
{
    return std::atanh(x);
}
double fCeil(double x)
{
    return std::ceil(x);
}
double fCos(double x)
{
    return std::cos(x);
}
double fCosh(double x)
{
    return std::cosh(x);
}
double fCotan(double x)
{
    return 1 / std::tan(x);
}
double fCotanh(double x)
{
    return 1 / std::tanh(x);
}
double fCovercosin(double x)
{
    return 1 + std::sin(x);
}
double fCoversin(double x)
{
    return 1 - std::sin(x);
}
double fCrd(double x)
{
    return 2 * std::sin(x / 2);
}
double fCsc(double x)
{
    return 1 / std::sin(x);
}
double fCsch(double x)
{
    return 1 / std::sinh(x);
}
double fDivide(double x, double y)
{
    return x / y;
}
double fDtor(double x)
{
    return dtor(x);
}
double fExcsc(double x)
{
    return 1 / std::sin(x) - 1;
}
double fExp(double x)
{
    return std::exp(x);
}
double fExsec(double x)
{
    return 1 / std::cos(x) - 1;
}
double fFloor(double x)
{
    return std::floor(x);
}
double fHacovercosin(double x)
{
    return (1 + std::sin(x)) / 2;
}
double fHacoversin(double x)
{
    return (1 - std::sin(x)) / 2;
}
double fHavercosin(double x)
{
    return (1 + std::cos(x)) / 2;
}
double fHaversin(double x)
{
    return (1 - std::cos(x)) / 2;
}
double fLAnd(double x, double y)
{
    return (x != 0 && y != 0) ? 1 : 0;
}
double fLEq(double x, double y)
{
    return x == y ? 1 : 0;
}
double fLGt(double x, double y)
{
    return x > y ? 1 : 0;
}
double fLGtoe(double x, double y)
{
    return x >= y ? 1 : 0;
}
double fLLt(double x, double y)
{
    return x < y ? 1 : 0;
}
double fLLtoe(double x, double y)
{
    return x <= y ? 1 : 0;
}
double fLNeq(double x, double y)
{
    return x != y ? 1 : 0;
}
double fLNot(double x)
{
    return x == 0 ? 1 : 0;
}
double fLOr(double x, double y)
{
    return (x != 0 || y != 0) ? 1 : 0;
}
double fLn(double x)
{
    return std::log(x);
}
double fLog(double x)
{
    return std::log10(x);
}
double fLog2(double x)
{
    return std::log2(x);
}
double fLshift(double x, double y)
{
    // The shift count is masked to 0–63, so lshift(1, 65) shifts by 1 and gives 2, and an
    // oversized count never reaches the shift.
    return double(toInt64(x) << (toInt64(y) & 63));
}
double fMod(double x, double y)
{
    // The result keeps the dividend's sign: mod(-7, 3) gives -1.
    return std::fmod(x, y);
}
double fMultiply(double x, double y)
{
    return x * y;
}
double fNegate(double x)
{
    return -x;
}
double fNot(double x)
{
    // The bits of the truncated integer are complemented: not(6) gives -7.
    return double(~toInt64(x));
}
double fNthroot(double x, double y)
{
    // The y-th root as the power 1/y: nthroot(27, 3) ≈ 3.
    return std::pow(x, 1 / y);
}
double fOr(double x, double y)
{
    return double(toInt64(x) | toInt64(y));
}
double fPow(double x, double y)
{
    return std::pow(x, y);
}
double fRshift(double x, double y)
{
    return double(toInt64(x) >> (toInt64(y) & 63));
}
double fRtod(double x)
{
    return rtod(x);
}
double fSec(double x)
{
    return 1 / std::cos(x);
}
double fSech(double x)
{
    return 1 / std::cosh(x);
}
double fSin(double x)
{
    return std::sin(x);
}
double fSinh(double x)
{
    return std::sinh(x);
}
double fSqrt(double x)
{
    return std::sqrt(x);
}
double fSubtract(double x, double y)
{
    return x - y;
}
double fTan(double x)
{
    return std::tan(x);
}
double fTanh(double x)
{
    return std::tanh(x);
}
double fVercosin(double x)
{
    return 1 + std::cos(x);
}
double fVersin(double x)
{
    return 1 - std::cos(x);
}
double fXor(double x, double y)
{
    return double(toInt64(x) ^ toInt64(y));
}

Result hAverage(Call &c)
{
    // Needs at least two arguments, like max, min, median and stddev.
    const auto v = values(c, 2);
    if (!v)
        return std::nullopt;
    double sum = 0;
    for (double x : *v)
        sum += x;
    return EQNumber(sum / double(v->size()));
}

Result hCount(Call &c)
{
    if (!EQFunctionEvaluator::requireAtLeast(c, 1))
        return std::nullopt;
    // Counts the argument nodes without evaluating any of them.
    return EQNumber(double(c.arguments.size()));
}

Result hFactorial(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    const auto x = EQFunctionEvaluator::argumentDouble(c, 0);
    if (!x)
        return std::nullopt;
    // 1 through 20 are multiplied exactly in 64 bits, because 20! fits and 21! does not. The
    // result also carries an exact decimal. Every other value, including 0 and fractions, goes
    // through the gamma function: factorial(0.5) = Γ(1.5) ≈ 0.886.
    if (*x > 0 && *x < 21 && std::floor(*x) == *x) {
        std::uint64_t product = 1;
        for (std::uint64_t k = 2; k <= std::uint64_t(*x); ++k)
            product *= k;
        return EQNumber::literal(double(product), EQDecimal::fromUnsigned(product));
    }
    return EQNumber(std::tgamma(*x + 1));
}

Result hMax(Call &c)
{
    const auto v = values(c, 2);
    if (!v)
        return std::nullopt;
    double best = v->front();
    for (double x : *v) {
        if (x > best)
            best = x;
    }
    return EQNumber(best);
}

Result hMin(Call &c)
{
    const auto v = values(c, 2);
    if (!v)
        return std::nullopt;
    double best = v->front();
    for (double x : *v) {
        if (x < best)
            best = x;
    }
    return EQNumber(best);
}

Result hMedian(Call &c)
{
    auto v = values(c, 2);
    if (!v)
        return std::nullopt;
    // NaNs sort to the end, so median(1, NaN, 3) sorts to 1, 3, NaN and picks 3.
    std::sort(v->begin(), v->end(), lessNaNLast);
    const size_t n = v->size();
    // An even count averages the two middle values: median(4, 1, 3, 2) gives (2 + 3) / 2 = 2.5.
    return EQNumber(n % 2 ? (*v)[n / 2] : ((*v)[n / 2 - 1] + (*v)[n / 2]) / 2);
}

Result hPercent(Call &c)
{
    if (!EQFunctionEvaluator::requireCount(c, 1))
        return std::nullopt;
    const auto x = EQFunctionEvaluator::argumentDouble(c, 0);
    if (!x)
        return std::nullopt;
    const auto base = EQFunctionEvaluator::percentBase(c);
    if (!base)
        return std::nullopt;
    // percent(10) on its own has base 1 and gives 0.1. As the second operand of 50 + …, it gives
    // 5.
    return EQNumber(base->toDouble() * (*x / 100));
}

// Draws are uniform over [max(L, 0), U): the same values the redraw loop "draw from [0, U) while L > r"
// accepts, with the same distribution. When L is not below U nothing can be drawn: the result is NaN.
Result hRandom(Call &c)
{
    if (c.arguments.size() > 2) {
        reportError(c.error, makeError(EQMessage::RandomArgumentCount));
        return std::nullopt;
    }
    // Without arguments the range is [0, 4294967295), because the lower bound is clamped to 0
    // below.
    std::int64_t lower = std::numeric_limits<std::int64_t>::min();
    std::uint32_t upper = std::numeric_limits<std::uint32_t>::max();
    if (c.arguments.size() >= 1) {
        const auto x = EQFunctionEvaluator::argumentDouble(c, 0);
        if (!x)
            return std::nullopt;
        lower = toInt64(*x);
    }
    if (c.arguments.size() >= 2) {
        const auto y = EQFunctionEvaluator::argumentDouble(c, 1);
        if (!y)
            return std::nullopt;
        upper = toUInt32(*y);
    }
    // The comparison is done in 64 bits, so a negative lower bound never compares above an
    // unsigned upper bound.
    if (lower >= std::int64_t(upper))
        return EQNumber(std::numeric_limits<double>::quiet_NaN());
    // Seeded once per thread, so repeated calls continue the same sequence.
    thread_local std::mt19937_64 generator {std::random_device {}()};
    // The distribution's bounds are inclusive, hence upper - 1: random(5, 10) gives 5 to 9.
    std::uniform_int_distribution<std::int64_t> distribution(std::max<std::int64_t>(lower, 0), std::int64_t(upper) - 1);
    return EQNumber(double(distribution(generator)));
}

Result hStddev(Call &c)
{
    const auto v = values(c, 2);
    if (!v)
        return std::nullopt;
    double sum = 0;
    for (double x : *v)
        sum += x;
    const double mean = sum / double(v->size());
    double squares = 0;
    for (double x : *v)
        squares += (mean - x) * (mean - x);
    // The population deviation, dividing by n: stddev(2, 4) has mean 3 and squares 1 + 1, so it
    // gives √(2/2) = 1.
    return EQNumber(std::sqrt(squares / double(v->size())));
}

Result hSum(Call &c)
{
    // A single argument is enough for sum, unlike average.
    const auto v = values(c, 1);
    if (!v)
        return std::nullopt;
    double sum = 0;
    for (double x : *v)
        sum += x;
    return EQNumber(sum);
}

struct Entry {
    const char *name;
    EQFunctionEvaluator::Handler handler;
};

// Sorted by name: the index of a name here is its standard function index.
constexpr Entry kEntries[] = {
    {"abs", unary<fAbs>},
    {"acos", unaryToDegrees<fAcos>},
    {"acosh", unary<fAcosh>},
    {"acotan", unaryToDegrees<fAcotan>},
    {"acotanh", unaryToDegrees<fAcotanh>},
    {"acsc", unaryToDegrees<fAcsc>},
    {"acsch", unaryToDegrees<fAcsch>},
    {"add", additive<fAdd>},
    {"and", binary<fAnd>},
    {"asec", unaryToDegrees<fAsec>},
    {"asech", unaryToDegrees<fAsech>},
    {"asin", unaryToDegrees<fAsin>},
    {"asinh", unary<fAsinh>},
    {"atan", unaryToDegrees<fAtan>},
    {"atanh", unary<fAtanh>},
    {"average", hAverage},
    {"ceil", unary<fCeil>},
    {"cos", unaryFromDegrees<fCos>},
    {"cosh", unary<fCosh>},
    {"cotan", unaryFromDegrees<fCotan>},
    {"cotanh", unaryFromDegrees<fCotanh>},
    {"count", hCount},
    {"covercosin", unaryFromDegrees<fCovercosin>},
    {"coversin", unaryFromDegrees<fCoversin>},
    {"crd", unaryFromDegrees<fCrd>},
    {"csc", unaryFromDegrees<fCsc>},
    {"csch", unaryFromDegrees<fCsch>},
    {"divide", binary<fDivide>},
    {"dtor", unary<fDtor>},
    {"e", constant<kE>},
    {"excsc", unaryFromDegrees<fExcsc>},
    {"exp", unary<fExp>},
    {"exsec", unaryFromDegrees<fExsec>},
    {"factorial", hFactorial},
    {"floor", unary<fFloor>},
    {"hacovercosin", unaryFromDegrees<fHacovercosin>},
    {"hacoversin", unaryFromDegrees<fHacoversin>},
    {"havercosin", unaryFromDegrees<fHavercosin>},
    {"haversin", unaryFromDegrees<fHaversin>},
    {"l_and", binary<fLAnd>},
    {"l_eq", binary<fLEq>},
    {"l_gt", binary<fLGt>},
    {"l_gtoe", binary<fLGtoe>},
    {"l_lt", binary<fLLt>},
    {"l_ltoe", binary<fLLtoe>},
    {"l_neq", binary<fLNeq>},
    {"l_not", unary<fLNot>},
    {"l_or", binary<fLOr>},
    {"ln", unary<fLn>},
    {"ln10", constant<kLn10>},
    {"ln2", constant<kLn2>},
    {"log", unary<fLog>},
    {"log10e", constant<kLog10e>},
    {"log2", unary<fLog2>},
    {"log2e", constant<kLog2e>},
    {"lshift", binary<fLshift>},
    {"max", hMax},
    {"median", hMedian},
    {"min", hMin},
    {"mod", binary<fMod>},
    {"multiply", binary<fMultiply>},
    {"negate", unary<fNegate>},
    {"not", unary<fNot>},
    {"nthroot", binary<fNthroot>},
    {"or", binary<fOr>},
    {"percent", hPercent},
    {"phi", constant<kPhi>},
    {"pi", constant<kPi>},
    {"pi_2", constant<kPi2>},
    {"pi_4", constant<kPi4>},
    {"pow", binary<fPow>},
    {"random", hRandom},
    {"rshift", binary<fRshift>},
    {"rtod", unary<fRtod>},
    {"sec", unaryFromDegrees<fSec>},
    {"sech", unaryFromDegrees<fSech>},
    {"sin", unaryFromDegrees<fSin>},
    {"sinh", unary<fSinh>},
    {"sqrt", unary<fSqrt>},
    {"sqrt2", constant<kSqrt2>},
    {"stddev", hStddev},
    {"subtract", additive<fSubtract>},
    {"sum", hSum},
    {"tan", unaryFromDegrees<fTan>},
    {"tanh", unary<fTanh>},
    {"tau", constant<kTau>},
    {"vercosin", unaryFromDegrees<fVercosin>},
    {"versin", unaryFromDegrees<fVersin>},
    {"xor", binary<fXor>},
};

// The handler vector, the name map and isChainable's flag array are all sized and indexed by this
// table.
static_assert(std::size(kEntries) == 89);

const std::unordered_map<std::string_view, int> &indexByName()
{
    // The keys view the table's string literals, which live for the whole program.
    static const auto map = [] {
        std::unordered_map<std::string_view, int> m;
        for (size_t i = 0; i < std::size(kEntries); ++i)
            m.emplace(kEntries[i].name, int(i));
        return m;
    }();
    return map;
}

} // namespace

EQFunctionEvaluator::EQFunctionEvaluator(EQMathEvaluator &evaluator) : m_evaluator(evaluator)
{
    // Copied in table order, so m_handlers[i] belongs to the function whose standard index is i.
    m_handlers.reserve(std::size(kEntries));
    for (const Entry &entry : kEntries)
        m_handlers.push_back(entry.handler);
}

EQFunctionEvaluator::~EQFunctionEvaluator() = default;

const std::vector<std::string> &EQFunctionEvaluator::standardFunctions()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Entry &entry : kEntries)
            list.emplace_back(entry.name);
        // The table is already in this byte order, so position i in the list names the function
        // with standard index i.
        std::sort(list.begin(), list.end());
        return list;
    }();
    return names;
}

bool EQFunctionEvaluator::isStandardFunction(std::string_view name)
{
    // Case-insensitive: the name is lower-cased before the lookup.
    return standardFunctionIndex(lowercased(name)) >= 0;
}

// The name must already be lower case; "SIN" gives -1.
int EQFunctionEvaluator::standardFunctionIndex(std::string_view lowercaseName)
{
    const auto &map = indexByName();
    const auto it = map.find(lowercaseName);
    return it == map.end() ? -1 : it->second;
}

bool EQFunctionEvaluator::isChainable(int standardIndex)
{
    // The flags are looked up by name once. at() throws on a name that is missing from the table,
    // so a misspelled entry fails on the first call.
    static const auto chainable = [] {
        std::array<bool, std::size(kEntries)> flags {};
        for (const char *name : {"add",
                 "and",
                 "average",
                 "divide",
                 "l_and",
                 "l_eq",
                 "l_gt",
                 "l_gtoe",
                 "l_lt",
                 "l_ltoe",
                 "l_neq",
                 "l_or",
                 "lshift",
                 "max",
                 "median",
                 "min",
                 "mod",
                 "multiply",
                 "nthroot",
                 "or",
                 "pow",
                 "random",
                 "rshift",
                 "stddev",
                 "subtract",
                 "sum",
                 "xor"})
            flags[size_t(indexByName().at(name))] = true;
        return flags;
    }();
    // -1, the index of a non-standard function, is never chainable.
    return standardIndex >= 0 && chainable[size_t(standardIndex)];
}

std::optional<EQNumber> EQFunctionEvaluator::evaluateFunctionValueWithFirst(
    const EQExpression &function, const EQNumber &first, const EQSubstitutions &substitutions, EQError *error)
{
    const auto &node = static_cast<const EQFunctionExpression &>(function);
    // The precomputed first value makes argument() and argumentDouble() skip evaluating argument
    // 0. The node must have a standard index of 0 or more, because the index is used unchecked.
    Call call {*this, node, node.arguments(), substitutions, error, node.function(), &first};
    return m_handlers[size_t(node.standardFunctionIndex())](call);
}

std::optional<EQNumber> EQFunctionEvaluator::evaluateFunctionValue(
    const EQExpression &function, const EQSubstitutions &substitutions, EQError *error)
{
    // Uses the node's own arguments, so the resolver below receives the node itself.
    return evaluateFunctionValue(function, function.arguments(), substitutions, error);
}

std::optional<EQNumber> EQFunctionEvaluator::evaluateFunctionValue(const EQExpression &function,
    std::span<const EQExpressionPtr> arguments,
    const EQSubstitutions &substitutions,
    EQError *error)
{
    const auto &node = static_cast<const EQFunctionExpression &>(function);
    const int index = node.standardFunctionIndex();
    if (index >= 0) {
        Call call {*this, node, arguments, substitutions, error, node.function()};
        return m_handlers[size_t(index)](call);
    }
    EQExpressionPtr result;
    // Comparing the data pointers tells whether these are the node's own arguments. Other
    // arguments need a rebuilt node, because the resolver takes a node.
    if (arguments.data() == node.arguments().data()) {
        result = m_evaluator.resolveFunction(node, substitutions, error);
    } else {
        // A resolver receives a node: build one over the given arguments.
        EQExpressionPtr rebuilt = EQExpression::functionExpressionWithFunction(
            node.name(), std::vector<EQExpressionPtr>(arguments.begin(), arguments.end()), error);
        if (!rebuilt)
            return std::nullopt;
        result = m_evaluator.resolveFunction(*rebuilt, substitutions, error);
    }
    if (!result) {
        // A resolver that fails without reporting anything gets an InvalidReturnType error naming
        // the function. Nothing is reported when there is no error slot.
        if (!hasError(error) && error)
            reportError(error, makeError(EQMessage::InvalidReturnType, {node.function()}));
        return std::nullopt;
    }
    // A number is returned as it is. Any other expression is evaluated with the same
    // substitutions.
    if (result->expressionType() == EQExpressionType::Number)
        return result->number();
    return m_evaluator.evaluateExpression(*result, substitutions, error);
}

EQExpressionPtr EQFunctionEvaluator::evaluateFunction(
    const EQExpression &function, const EQSubstitutions &substitutions, EQError *error)
{
    const auto value = evaluateFunctionValue(function, substitutions, error);
    // Failure gives nullptr, and the error has already gone through `error`.
    return value ? EQExpression::numberExpressionWithNumber(*value) : nullptr;
}

// The previous parent and base are saved so that the destructor can restore them for an enclosing
// addition.
EQFunctionEvaluator::PercentBaseScope::PercentBaseScope(const EQExpression &parent, const EQNumber &firstOperand)
    : m_previousParent(t_percentParent), m_previousValue(t_percentBase)
{
    t_percentParent = &parent;
    t_percentBase = firstOperand;
}

EQFunctionEvaluator::PercentBaseScope::~PercentBaseScope()
{
    t_percentParent = m_previousParent;
    t_percentBase = m_previousValue;
}

bool EQFunctionEvaluator::additiveOperands(Call &call, EQNumber &first, EQNumber &second)
{
    if (!requireCount(call, 2))
        return false;
    // The first operand is evaluated before the scope exists, so a percent inside it sees the
    // enclosing base and not its own sibling.
    const auto x = argument(call, 0);
    if (!x)
        return false;
    PercentBaseScope scope(call.node, *x);
    const auto y = argument(call, 1);
    if (!y)
        return false;
    // The results are copied out before the scope ends on return, which restores the previous
    // base.
    first = *x;
    second = *y;
    return true;
}

bool EQFunctionEvaluator::requireCount(Call &call, size_t count)
{
    if (call.arguments.size() == count)
        return true;
    // The message gets the function name with a fixed suffix, the count, and "s" for any count
    // other than 1.
    reportError(call.error,
        makeError(EQMessage::RequiresArguments,
            {call.name + ":variables:error:", std::to_string(count), count == 1 ? "" : "s"}));
    return false;
}

bool EQFunctionEvaluator::requireAtLeast(Call &call, size_t count)
{
    if (call.arguments.size() >= count)
        return true;
    reportError(call.error,
        makeError(EQMessage::RequiresAtLeastArguments,
            {call.name + ":variables:error:", std::to_string(count), count == 1 ? "" : "s"}));
    return false;
}

std::optional<EQNumber> EQFunctionEvaluator::argument(Call &call, size_t index)
{
    // Keeps the full EQNumber, including any decimal, while argumentDouble reduces the value to a
    // double.
    if (index == 0 && call.first)
        return *call.first;
    return call.self.m_evaluator.evaluateExpression(*call.arguments[index], call.substitutions, call.error);
}

std::optional<double> EQFunctionEvaluator::argumentDouble(Call &call, size_t index)
{
    if (index == 0 && call.first)
        return call.first->toDouble();
    const EQExpression &argument = *call.arguments[index];
    // A number literal is read directly, without a call into the evaluator.
    if (argument.expressionType() == EQExpressionType::Number)
        return argument.number().toDouble();
    const auto value = call.self.m_evaluator.evaluateExpression(argument, call.substitutions, call.error);
    if (!value)
        return std::nullopt;
    return value->toDouble();
}

bool EQFunctionEvaluator::degrees() const
{
    return m_evaluator.angleMeasurementMode() == EQAngleMeasurementMode::Degrees;
}

bool EQFunctionEvaluator::convertsArgumentFromDegrees(Call &call, size_t index)
{
    if (!call.self.degrees())
        return false;
    const EQExpression &argument = *call.arguments[index];
    // An argument written as a dtor call is already in radians and is not converted again.
    return !(argument.expressionType() == EQExpressionType::Function && argument.function() == "dtor");
}

std::optional<EQNumber> EQFunctionEvaluator::percentBase(Call &call)
{
    const EQExpression *self = &call.node;
    const EQExpression *parent = self->parentExpression();
    // First choice: the parent is the addition whose scope is active, and this node is its second
    // operand. The base cached by additiveOperands is reused without evaluating anything again.
    if (parent && parent == t_percentParent && parent->arguments().size() == 2 && parent->arguments()[1].get() == self)
        return t_percentBase;
    // Otherwise, the second operand of an add or subtract evaluates the parent's first operand
    // again: for 50 + 10%, the base is 50.
    if (parent && parent->expressionType() == EQExpressionType::Function && parent->arguments().size() == 2
        && (parent->function() == "add" || parent->function() == "subtract") && parent->arguments()[1].get() == self) {
        return call.self.m_evaluator.evaluateExpression(*parent->arguments()[0], call.substitutions, call.error);
    }
    // Anywhere else the base is 1, so percent(x) gives x / 100.
    return EQNumber(1.0);
}

} // namespace eq::detail
