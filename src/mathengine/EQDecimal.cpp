/*
 * Implements the decimal number type: conversions from integers, doubles and text, back to doubles
 * and plain text, and ordering. Every constructor path ends in detail::finish with Bankers
 * rounding, so its rounding and normalising apply to all of them. fromString does its own
 * half-to-even rounding first, when the text has more than 38 significant digits. The pow10 table
 * and digitCount are shared helpers that compare relies on.
 */
#include "EQDecimal.h"

#include "detail/EQDecimalRounding.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace eq
{

using detail::divmod10;

// The table is built once, on the first call, and holds 10^0 through 10^38; 10^38 still fits in
// 128 bits, which hold about 3.4 × 10^38. n must lie in 0..38, because it is not checked.
EQDecimal::Mantissa EQDecimal::pow10(int n)
{
    static const auto table = [] {
        struct Table {
            Mantissa values[39];
        } t {};
        t.values[0] = 1;
        for (int i = 1; i < 39; ++i)
            t.values[i] = t.values[i - 1] * 10;
        return t;
    }();
    return table.values[n];
}

// Example: 1000 has 10 bits, so estimate = (10 × 1233) >> 12 = 3, and 1000 ≥ 10^3 gives 4 digits.
// For 999 the estimate is also 3, but 999 < 1000 keeps it at 3.
int EQDecimal::digitCount(Mantissa value)
{
    if (value == 0)
        return 0;
    // A value of b bits has floor(b · log10 2) digits or one more; 1233 / 4096 is log10 2 closely enough for
    // the 128 bits of a mantissa.
    const auto high = std::uint64_t(value >> 64);
    // __builtin_clzll is undefined for 0. Zero returns early, and the low half is only examined
    // when the high half is 0, so the argument is never 0 here.
    const int bits = high ? 128 - __builtin_clzll(high) : 64 - __builtin_clzll(std::uint64_t(value));
    const int estimate = (bits * 1233) >> 12;
    return estimate + (value >= pow10(estimate) ? 1 : 0);
}

EQDecimal EQDecimal::notANumber()
{
    EQDecimal d;
    d.m_nan = true;
    return d;
}

EQDecimal EQDecimal::fromUnsigned(std::uint64_t value)
{
    return fromParts(false, value, 0);
}

EQDecimal EQDecimal::fromInteger(std::int64_t value)
{
    const bool negative = value < 0;
    // The negation is done in unsigned arithmetic, so INT64_MIN yields its magnitude 2^63 without
    // signed overflow.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    return fromParts(negative, magnitude, 0);
}

EQDecimal EQDecimal::fromParts(bool negative, Mantissa mantissa, int exponent, CalculationError *error)
{
    detail::RoundingInput input {negative, mantissa, exponent, false};
    return detail::finish(input, RoundingMode::Bankers, error);
}

EQDecimal EQDecimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return notANumber();
    char buffer[64];
    // With no format argument, to_chars writes the shortest text that reads back as the same
    // double, so 0.1 becomes "0.1". value_or only covers text that fromString rejects.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return fromString(std::string_view(buffer, size_t(result.ptr - buffer))).value_or(notANumber());
}

std::optional<EQDecimal> EQDecimal::fromString(std::string_view text, CalculationError *error)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    Mantissa mantissa = 0;
    int kept = 0; // significant digits held in the mantissa
    long long exponentShift = 0; // digits dropped before the point, minus digits kept after it
    bool sawDigit = false;
    bool sawPoint = false;
    int roundingDigit = -1; // the first dropped digit
    bool sticky = false; // any non-zero digit after it
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (sawPoint)
                return std::nullopt;
            sawPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        sawDigit = true;
        const int digit = c - '0';
        // Leading zeros are not significant digits. After the point they still move the exponent:
        // "0.005" gives two shifts for its zeros and one for the 5, which is 5 × 10^-3.
        if (kept == 0 && digit == 0) {
            if (sawPoint)
                --exponentShift;
            continue;
        }
        // Past 38 kept digits, the first dropped digit is the rounding digit and the rest only set
        // sticky. A dropped digit before the point still raises the exponent by one.
        if (kept < kMaxDigits) {
            mantissa = mantissa * 10 + unsigned(digit);
            ++kept;
            if (sawPoint)
                --exponentShift;
        } else {
            if (roundingDigit < 0)
                roundingDigit = digit;
            else if (digit != 0)
                sticky = true;
            if (!sawPoint)
                ++exponentShift;
        }
    }
    // Text with no digit at all, such as "", "-" or ".", is rejected. A character other than a
    // digit or a point ends the digit loop, and the exponent and end checks below deal with it.
    if (!sawDigit)
        return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        // "1e" and "1e-" are rejected. A non-digit after the sign fails the end check further
        // down.
        if (i >= text.size())
            return std::nullopt;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Once the exponent passes 10^9 its further digits are read but ignored, so a huge
            // exponent saturates instead of overflowing.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (exponentNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    // The total is clamped to ±1,000,000, which lies far outside the exponent range and lets
    // int(total) fit.
    long long total = exponent + exponentShift;
    if (total > 1'000'000)
        total = 1'000'000;
    if (total < -1'000'000)
        total = -1'000'000;
    if (roundingDigit >= 0) {
        // More than 38 significant digits: round half to even on the first dropped digit.
        if ((roundingDigit != 0 || sticky) && error && *error == CalculationError::NoError)
            *error = CalculationError::LossOfPrecision;
        // This is half to even. If the first dropped digit is 5 and nothing non-zero follows it,
        // the mantissa is raised only when it is odd. A 6, or a 5 with sticky set, always raises
        // it.
        if (roundingDigit > 5 || (roundingDigit == 5 && (sticky || (mantissa & 1) != 0))) {
            ++mantissa;
            // A carry turns 38 nines into 10^38, which has 39 digits. Dividing by 10 and raising
            // the exponent keeps the value at 38 digits.
            if (mantissa == pow10(kMaxDigits)) {
                mantissa /= 10;
                ++total;
            }
        }
    }
    return detail::finish(detail::RoundingInput {negative, mantissa, int(total), false}, RoundingMode::Bankers, error);
}

double EQDecimal::toDouble() const
{
    if (m_nan)
        return std::nan("");
    if (m_mantissa == 0)
        return m_negative ? -0.0 : 0.0;
    static constexpr double kExact[] = {1e0,
        1e1,
        1e2,
        1e3,
        1e4,
        1e5,
        1e6,
        1e7,
        1e8,
        1e9,
        1e10,
        1e11,
        1e12,
        1e13,
        1e14,
        1e15,
        1e16,
        1e17,
        1e18,
        1e19,
        1e20,
        1e21,
        1e22};
    double value = 0;
    // Doubles hold every integer below 2^53 exactly and every power of ten up to 10^22, which is
    // why the fast path has these bounds.
    if (m_mantissa < (Mantissa(1) << 53) && m_exponent >= -22 && m_exponent <= 22) {
        // Both operands are exact doubles, so one correctly rounded operation gives the nearest double.
        const auto m = double(static_cast<std::uint64_t>(m_mantissa));
        value = m_exponent >= 0 ? m * kExact[m_exponent] : m / kExact[-m_exponent];
    } else {
        // Outside the fast path, the mantissa is written as decimal digits from the end of the
        // buffer backwards, followed by "e" and the exponent, and strtod does the conversion. The
        // sign is applied afterwards.
        char buffer[64];
        char *end = buffer + sizeof buffer;
        char *p = end;
        Mantissa m = m_mantissa;
        while (m != 0) {
            *--p = char('0' + divmod10(m));
        }
        std::string text(p, end);
        text += 'e';
        text += std::to_string(m_exponent);
        value = std::strtod(text.c_str(), nullptr);
    }
    return m_negative ? -value : value;
}

std::string EQDecimal::toString() const
{
    if (m_nan)
        return "NaN";
    if (m_mantissa == 0)
        return "0";
    // The digits are collected lowest first, so every output loop runs k downwards. A negative
    // zero prints as "0" because the zero check comes before the sign.
    char digits[48];
    int count = 0;
    Mantissa m = m_mantissa;
    while (m != 0)
        digits[count++] = char('0' + divmod10(m));
    std::string out;
    if (m_negative)
        out += '-';
    // Examples: mantissa 125 with exponent -1 gives pointPosition 2, and the point goes after k =
    // 1, giving "12.5". Mantissa 25 with exponent -4 gives pointPosition -2, giving "0." then "00"
    // then "25", which is "0.0025".
    const int pointPosition = count + m_exponent; // digits before the point
    if (m_exponent >= 0) {
        for (int k = count - 1; k >= 0; --k)
            out += digits[k];
        out.append(size_t(m_exponent), '0');
    } else if (pointPosition > 0) {
        for (int k = count - 1; k >= 0; --k) {
            out += digits[k];
            if (k == count - pointPosition)
                out += '.';
        }
    } else {
        out += "0.";
        out.append(size_t(-pointPosition), '0');
        for (int k = count - 1; k >= 0; --k)
            out += digits[k];
    }
    return out;
}

int EQDecimal::compare(const EQDecimal &other) const
{
    // Two NaNs compare equal. A NaN on this side gives -1 and a NaN on the other side gives 1, so
    // NaN sorts below every number.
    if (m_nan || other.m_nan)
        return m_nan == other.m_nan ? 0 : (m_nan ? -1 : 1);
    const bool aZero = m_mantissa == 0;
    const bool bZero = other.m_mantissa == 0;
    if (aZero && bZero)
        return 0;
    // The sign of a zero is ignored, so -0 and 0 compare equal.
    const bool aNegative = !aZero && m_negative;
    const bool bNegative = !bZero && other.m_negative;
    if (aNegative != bNegative)
        return aNegative ? -1 : 1;
    int magnitude = 0;
    if (aZero || bZero) {
        magnitude = aZero ? -1 : 1;
    } else {
        const int aDigits = digitCount(m_mantissa);
        const int bDigits = digitCount(other.m_mantissa);
        // digits + exponent is the power of ten just above the leading digit, so a larger value
        // means a larger magnitude. Example: 1.5 (15, -1) and 2 (2, 0) both give 1, so the tie is
        // settled by the scaled mantissas.
        const int aAdjusted = aDigits + m_exponent;
        const int bAdjusted = bDigits + other.m_exponent;
        if (aAdjusted != bAdjusted) {
            magnitude = aAdjusted < bAdjusted ? -1 : 1;
        } else {
            Mantissa a = m_mantissa;
            Mantissa b = other.m_mantissa;
            // Scaling the shorter mantissa gives both the same digit count, so 2 becomes 20
            // against 15. Neither exceeds 38 digits, so the product stays within 128 bits.
            if (aDigits < bDigits)
                a *= pow10(bDigits - aDigits);
            else if (bDigits < aDigits)
                b *= pow10(aDigits - bDigits);
            magnitude = a == b ? 0 : (a < b ? -1 : 1);
        }
    }
    // Between two negative numbers, the larger magnitude is the smaller value.
    return aNegative ? -magnitude : magnitude;
}

} // namespace eq
