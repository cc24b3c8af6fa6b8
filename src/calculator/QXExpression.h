#pragma once

#include <QString>
#include <QStringView>

/// Number texts between the two forms the calculator deals in, and the locale they are shown in.
///
/// Display form uses the locale's decimal and grouping separators (and its digits: Arabic-Indic in ar_EG).
/// Engine form is what the calculator and the math engine compute with: "." as decimal separator, ASCII
/// digits, no grouping, an optional leading "-" and an optional exponent suffix beginning with "e".
///
/// All operations are static and pure functions of their arguments and the current locale. The locale is the
/// user's unless one is set with setLocale() (tests and the command line do). Formatting runs on ICU number
/// formatters, which are costly to build: each thread keeps the formatters it has used for the current locale
/// and reuses them until the locale changes. Negative numbers always carry the ASCII "-" as their prefix,
/// whatever sign the locale writes.
class QXExpression
{
public:
    QXExpression() = delete;

    /// Chooses the locale by its ICU/POSIX name ("de_DE", "ar_EG"); an empty name returns to the user's locale.
    static void setLocale(const QString &name);
    /// The locale in force: the one set, or else the user's.
    [[nodiscard]] static QString localeName();
    /// Makes every thread read the user's locale again (the platform told us it changed).
    static void systemLocaleChanged();

    [[nodiscard]] static QString decimalSeparator();
    [[nodiscard]] static QString groupingSeparator();

    /// A local number or a whole display expression in engine form: the decimal separator becomes ".",
    /// grouping separators go, and every decimal digit of another script becomes its ASCII digit. Operators,
    /// brackets and function names pass through. Works for locales whose grouping separator is ".".
    [[nodiscard]] static QString formatDecimalSeparatorAndGroupingSeparator(const QString &text);

    /// numberStyle 0 leaves grouping off, 1 is the locale's decimal style. At most validLength fraction digits
    /// (exactly that many with needMinimumFractionDigits), rounded half-even.
    [[nodiscard]] static QString numberConvertToString(
        double number, int numberStyle, int validLength, bool needMinimumFractionDigits);

    /// An engine number text in local form. forInput keeps the typed fraction digits (trailing zeros and a
    /// trailing point included); otherwise the fraction is cut to fit maxLength characters (the sign not
    /// counted), or to decimalDigits when that is not -1. An exponent suffix is kept as it is. "-inf" is "-∞".
    [[nodiscard]] static QString formatToLocalNumber(
        const QString &text, bool forInput, int maxLength, int decimalDigits);
    [[nodiscard]] static QString formatToLocalNumberMaxLength(const QString &text, bool forInput, int maxLength);
    [[nodiscard]] static QString formatToLocalNumberDecimalDigits(
        const QString &text, bool forInput, int decimalDigits);

    /// Arabic-Indic digits U+0660 to U+0669 replaced by "0" to "9".
    [[nodiscard]] static QString formatArabicNumber(const QString &text);

    /// A value in local decimal style with the given fraction-digit limits, rounded half-up when rounding is
    /// true and half-even otherwise; never starts with a bare decimal separator (".5" is written "0.5").
    [[nodiscard]] static QString doubleToString(
        double value, int maxDecimalDigits, int minDecimalDigits, bool rounding, bool needFormatArabicNumber);

    /// printf's "%.Ne" with "." whatever the locale, compacted: mantissa without surplus trailing zeros (one
    /// fraction digit stays), exponent without "+" and leading zeros, no exponent when it is 0 (1.5e10, 2.0e-7).
    [[nodiscard]] static QString doubleToScientificNotation(double value, int decimalDigits);

    /// An engine number text without surplus trailing zeros; one fraction digit always stays (1.500 → 1.5,
    /// 1.000 → 1.0).
    [[nodiscard]] static QString rTrimZeroWithDoubleText(const QString &text);

    /// Whether the text, in engine form, is made only of a character set: 0 a plain number ("-0123456789."),
    /// 1 a plain number that may start with "(", 2 lower-case letters; any other type passes only "".
    [[nodiscard]] static bool containSpecifiedStringOnly(const QString &text, int checkType);
    /// Whether every character of the text occurs in compareString ("" passes).
    [[nodiscard]] static bool containSpecifiedStringOnly(const QString &text, const QString &compareString);

    /// The calculator's result text: "∞", "-∞", "0" for either zero, otherwise the value's default text in
    /// local form (decimalDigits fraction digits, or cut to maxOutputLength when decimalDigits is -1), with a
    /// compact exponent (1.5e20, 2e-7).
    [[nodiscard]] static QString formatCalculateResult(double value, int decimalDigits, int maxOutputLength);

    /// The default engine text of a number: up to 16 significant digits, exponent form for very large and very
    /// small magnitudes ("0.1", "1234.5", "1.5e+20", "1e-07", "inf", "-inf", "nan"), whatever the locale.
    [[nodiscard]] static QString defaultText(double value);
    /// Reads the leading number of an engine text leniently: leading blanks, a sign, digits, fraction and
    /// exponent; "inf", "∞" and their negatives read as infinities. A text that is not a number reads as 0.
    [[nodiscard]] static double doubleValue(QStringView text);
};
