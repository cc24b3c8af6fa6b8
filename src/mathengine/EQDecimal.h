#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eq
{

namespace detail
{
struct DecimalAccess;
}

/// A base-10 floating-point number: a sign, up to 38 significant decimal digits and an exponent from -128 to
/// 127, or not-a-number. Values are kept normalised (no trailing zero digits in the mantissa, unless the
/// exponent would leave its range), so equal values have equal representations.
class EQDecimal
{
public:
    using Mantissa = unsigned __int128;

    static constexpr int kMaxDigits = 38;
    static constexpr int kMinExponent = -128;
    static constexpr int kMaxExponent = 127;

    /// What an operation reports besides its result.
    enum class CalculationError { NoError, LossOfPrecision, Underflow, Overflow, DivideByZero };
    /// Rounding of results that do not fit: half away from zero (Plain), towards negative infinity (Down),
    /// towards positive infinity (Up), or half to even (Bankers).
    enum class RoundingMode { Plain, Down, Up, Bankers };

    /// Zero.
    constexpr EQDecimal() = default;

    static EQDecimal notANumber();
    static EQDecimal fromInteger(std::int64_t value);
    static EQDecimal fromUnsigned(std::uint64_t value);
    /// The shortest decimal text that reads back as the same double; infinities and NaN give NaN.
    static EQDecimal fromDouble(double value);
    /// Parses decimal text: digits with an optional "." and an optional exponent ("e" or "E", optional sign,
    /// digits), an optional leading sign. More than 38 significant digits are rounded half to even. Returns
    /// nothing for text that is not such a number; gives NaN on exponent overflow and 0 on underflow.
    static std::optional<EQDecimal> fromString(std::string_view text, CalculationError *error = nullptr);
    /// Builds sign × mantissa × 10^exponent, rounding and normalising as the arithmetic does.
    static EQDecimal fromParts(bool negative, Mantissa mantissa, int exponent, CalculationError *error = nullptr);

    [[nodiscard]] bool isNaN() const { return m_nan; }
    [[nodiscard]] bool isZero() const { return !m_nan && m_mantissa == 0; }
    [[nodiscard]] bool isNegative() const { return !m_nan && m_negative && m_mantissa != 0; }
    [[nodiscard]] Mantissa mantissa() const { return m_mantissa; }
    [[nodiscard]] int exponent() const { return m_exponent; }

    /// The nearest double.
    [[nodiscard]] double toDouble() const;
    /// The nearest unsigned integer, saturating; 0 for NaN and negative values.
    [[nodiscard]] std::uint64_t toUnsigned() const;

    // Arithmetic. Each rounds its exact result to 38 digits in `mode` and reports in `error` (if given and
    // still NoError) a loss of precision, an underflow (the result is then 0), an overflow or a division by
    // zero (the result is then NaN). NaN operands give NaN.
    static EQDecimal add(const EQDecimal &a,
        const EQDecimal &b,
        CalculationError *error = nullptr,
        RoundingMode mode = RoundingMode::Bankers);
    static EQDecimal subtract(const EQDecimal &a,
        const EQDecimal &b,
        CalculationError *error = nullptr,
        RoundingMode mode = RoundingMode::Bankers);
    static EQDecimal multiply(const EQDecimal &a,
        const EQDecimal &b,
        CalculationError *error = nullptr,
        RoundingMode mode = RoundingMode::Bankers);
    static EQDecimal divide(const EQDecimal &a,
        const EQDecimal &b,
        CalculationError *error = nullptr,
        RoundingMode mode = RoundingMode::Bankers);
    /// base^exponent by repeated squaring, each step rounded.
    static EQDecimal power(const EQDecimal &base,
        std::uint64_t exponent,
        CalculationError *error = nullptr,
        RoundingMode mode = RoundingMode::Bankers);
    /// Rounded to `places` digits after the decimal point (negative: before it).
    [[nodiscard]] EQDecimal rounded(int places, RoundingMode mode, CalculationError *error = nullptr) const;
    [[nodiscard]] EQDecimal negated() const;
    /// Plain decimal text without an exponent: "-0.0025", "1024", "NaN".
    [[nodiscard]] std::string toString() const;

    /// -1, 0 or 1. NaN equals NaN and orders below every number.
    [[nodiscard]] int compare(const EQDecimal &other) const;
    friend bool operator==(const EQDecimal &a, const EQDecimal &b) { return a.compare(b) == 0; }
    friend bool operator<(const EQDecimal &a, const EQDecimal &b) { return a.compare(b) < 0; }
    friend bool operator>(const EQDecimal &a, const EQDecimal &b) { return a.compare(b) > 0; }

    static Mantissa pow10(int n);
    static int digitCount(Mantissa value);

private:
    friend struct detail::DecimalAccess;

    Mantissa m_mantissa = 0;
    std::int16_t m_exponent = 0;
    bool m_negative = false;
    bool m_nan = false;
};

} // namespace eq
