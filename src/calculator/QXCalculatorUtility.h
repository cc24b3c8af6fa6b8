#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace eq
{
class EQMathEvaluator;
}

/// The calculator's bridge to the math engine. It translates a display expression ("1.234,5 × (2)√(9) + (5)EE(3)"
/// with local separators, blanks, roots, powers, exponent entry and unclosed brackets) into engine syntax and
/// evaluates it with an evaluator of its own: double precision, degrees or radians, and every function name
/// the engine does not know answered with 42. It also holds the text helpers the calculator uses to find and
/// count brackets.
///
/// Creating one adjusts the engine's shared default operator set for the calculator: "%" is the postfix
/// percent operator and "**" is right-associative. Every calculator evaluation relies on that set; create
/// calculators on one thread before evaluating.
class QXCalculatorUtility
{
public:
    QXCalculatorUtility();
    ~QXCalculatorUtility();
    QXCalculatorUtility(const QXCalculatorUtility &) = delete;
    QXCalculatorUtility &operator=(const QXCalculatorUtility &) = delete;

    /// The value of a display expression, or none when it cannot be evaluated. A result that is not a number
    /// (the square root of a negative number, 0 × ∞) is none as well.
    [[nodiscard]] std::optional<double> calculateExpression(const QString &expression);
    /// The value of an engine-syntax expression: tokenized, parsed, rewritten and evaluated. None on any
    /// failure; never a partial value.
    [[nodiscard]] std::optional<double> calculate(const QString &engineText);
    /// The engine syntax calculateExpression() evaluates: brackets closed, engine number form, "EE" as
    /// " * 10**", roots as nthroot(radicand, degree), "^" as "**", no blanks. "∞" is written as (1/0).
    [[nodiscard]] static QString translateExpression(const QString &expression);

    /// The text with as many ")" appended as it has more "(" than ")".
    [[nodiscard]] static QString addRightBracket(const QString &text);
    [[nodiscard]] static QString changeExpressionForEE(const QString &text);
    /// Every "degree√radicand" (both bracket groups) as "nthroot(radicand, degree)", nested roots included.
    [[nodiscard]] static QString changeExpressionForRoot(const QString &text);
    [[nodiscard]] static QString changeExpressionForPow(const QString &text);
    [[nodiscard]] static QString removeBlankSpace(const QString &text);
    /// The function name of a one-operand key (37, 39 to 52, 54; empty for others) followed by the operand
    /// written with formatString, "%@" or "(%@)".
    [[nodiscard]] static QString changeExpressionForTrigonometricFunction(
        const QString &operand, int calculatorKey, const QString &formatString);
    /// Negative zero operands ("-0", "-0.00" at the start, after "(" or after a blank, followed by the end,
    /// ")" or a blank) written as "0". Other "-0" stay: "-0.5", "10-0".
    [[nodiscard]] static QString formatMinusZero(const QString &text);

    /// The text repeated count times; empty when count < 1.
    [[nodiscard]] static QString getStringbyCount(const QString &text, int count);
    /// Index of the time-th occurrence of rangeOfString, counted from the start or, backwards, from the end;
    /// -1 when there are fewer.
    [[nodiscard]] static int getIndexForSpecifiedTime(
        const QString &text, const QString &rangeOfString, bool isBackwardsSearch, int time);
    /// Occurrences of rangeOfString; with isContinuous only the run of directly repeated occurrences that
    /// starts at the first one (or, backwards, ends at the last one). 0 for an empty text or needle.
    [[nodiscard]] static int getCountForSpecifiedString(
        const QString &text, const QString &rangeOfString, bool isBackwardsSearch, bool isContinuous);
    /// The bracket group at the end of a text, from the count-th "(" from the end. With
    /// containLastRightBracket the group grows backwards until its brackets balance: count 1 gives the last
    /// complete bracket group with everything after it. Without it, the text from the "(" that leaves count
    /// brackets unclosed. Empty when there is no such "(".
    [[nodiscard]] static QString getSubStringBySpecifiedLeftBracketCount(
        const QString &text, int count, bool containLastRightBracket);

    /// True for radians, false for degrees.
    [[nodiscard]] bool angleMeasurementMode() const;
    void setAngleMeasurementMode(bool radians);
    void changeAngleMeasurementMode();

private:
    std::unique_ptr<eq::EQMathEvaluator> m_evaluator;
};
