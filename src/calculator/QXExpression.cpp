/*
 * Converts number texts between locale display form and engine form, formats doubles with ICU
 * number formatters, and reads engine texts back into doubles. The chosen locale name sits behind
 * g_localeMutex, and a generation counter is bumped on every locale change. context() compares
 * that counter with its thread's copy and switches its current LocaleContext only when they
 * differ. Every formatting path ends in LocaleContext::formatter(), whose formatters never write a
 * sign; the sign is prepended afterwards as ASCII "-".
 */
#include "QXExpression.h"

#include <QLocale>

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace
{

// ICU refuses more than 999 fraction digits; a double never needs more than about 770.
constexpr int kMaxFractionDigits = 999;

// Returned as they stand for the texts "-inf" and "inf", which are never passed to a formatter.
const QString kMinusInfinity = QStringLiteral("-∞");
const QString kInfinity = QStringLiteral("∞");

// The locale chosen with setLocale() (empty: the user's), and a generation number that every change bumps so
// that each thread's formatter cache notices it with one atomic read.
std::mutex g_localeMutex;
// Read and written only under g_localeMutex; empty means the system locale.
QString g_localeOverride;
// Each thread's cached generation starts at 0, so a thread's first call always looks its locale
// up.
std::atomic<quint64> g_localeGeneration {1};

// ICU and Qt both store UTF-16, so the buffer is taken over without conversion and copied into the
// QString.
QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

/// One locale as a thread uses it: its separators and the formatters built for it so far, keyed by grouping,
/// fraction-digit limits and rounding mode.
struct LocaleContext {
    QString name;
    icu::Locale locale;
    QString decimalSeparator = QStringLiteral(".");
    QString groupingSeparator = QStringLiteral(",");
    std::unordered_map<quint32, icu::number::LocalizedNumberFormatter> formatters;

    // When ICU cannot build the symbols, the "." and "," defaults above stay.
    explicit LocaleContext(const QString &localeName) : name(localeName), locale(localeName.toUtf8().constData())
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::DecimalFormatSymbols symbols(locale, status);
        if (U_SUCCESS(status)) {
            decimalSeparator = fromUnicode(symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
            groupingSeparator
                = fromUnicode(symbols.getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
        }
    }

    // The clamped options are packed into one key: bit 0 is grouping, bit 1 is halfUp, bits 2 to
    // 11 hold minFraction (999 fits in 10 bits) and bits 12 and up hold maxFraction. Example:
    // grouping on, half-even, 2 and 2 digits gives 1 + 8 + 8192 = 8201.
    const icu::number::LocalizedNumberFormatter &formatter(bool grouping, int minFraction, int maxFraction, bool halfUp)
    {
        maxFraction = std::clamp(maxFraction, 0, kMaxFractionDigits);
        // minFraction never exceeds maxFraction: min 5 with max 3 becomes min 3.
        minFraction = std::clamp(minFraction, 0, maxFraction);
        const quint32 key
            = quint32(grouping) | quint32(halfUp) << 1 | quint32(minFraction) << 2 | quint32(maxFraction) << 12;
        auto found = formatters.find(key);
        if (found == formatters.end()) {
            // The sign is written by us (always ASCII "-"), so the formatter never writes one.
            auto formatter = icu::number::NumberFormatter::withLocale(locale)
                                 .precision(icu::number::Precision::minMaxFraction(minFraction, maxFraction))
                                 .roundingMode(halfUp ? UNUM_ROUND_HALFUP : UNUM_ROUND_HALFEVEN)
                                 .grouping(grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
                                 .sign(UNUM_SIGN_NEVER);
            // Entries are never erased, and a rehash keeps references to elements valid, so
            // callers may hold the returned reference.
            found = formatters.emplace(key, std::move(formatter)).first;
        }
        return found->second;
    }
};

/// The current locale of this thread, looked up again only when the locale setting changed. Every locale the
/// thread has used keeps its formatters, so going back to one builds nothing.
LocaleContext &context()
{
    // Contexts live as long as the thread and are never removed, so current never dangles.
    thread_local std::unordered_map<QString, std::unique_ptr<LocaleContext>> contexts;
    thread_local LocaleContext *current = nullptr;
    thread_local quint64 currentGeneration = 0;
    // Acquire pairs with the release increments in setLocale() and systemLocaleChanged().
    const quint64 generation = g_localeGeneration.load(std::memory_order_acquire);
    if (!current || currentGeneration != generation) {
        QString name;
        {
            std::lock_guard lock(g_localeMutex);
            name = g_localeOverride;
        }
        if (name.isEmpty())
            name = QLocale::system().name();
        std::unique_ptr<LocaleContext> &slot = contexts[name];
        if (!slot)
            slot = std::make_unique<LocaleContext>(name);
        current = slot.get();
        // The generation is read before the lock. A change in between gives the new name with the
        // older generation, so the next call looks the locale up once more, which is harmless.
        currentGeneration = generation;
    }
    return *current;
}

/// Formats a double; the ASCII "-" goes before every negative value, -0 included.
QString formatDouble(double value, bool grouping, int minFraction, int maxFraction, bool halfUp)
{
    // The formatter always gets the magnitude; the sign is added below.
    const auto &formatter = context().formatter(grouping, minFraction, maxFraction, halfUp);
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted = formatter.formatDouble(std::fabs(value), status);
    QString text = fromUnicode(formatted.toTempString(status));
    // This fallback uses Qt's locale-independent fixed notation with at most 17 fraction digits
    // and writes its own sign.
    if (U_FAILURE(status))
        return QString::number(value, 'f', std::clamp(maxFraction, 0, 17));
    // signbit is also set for -0.0, so negative zero becomes "-0"; NaN gets no sign even when its
    // sign bit is set.
    if (std::signbit(value) && !std::isnan(value))
        text.prepend(u'-');
    return text;
}

/// Whether a text is a plain decimal number: an optional "-", ASCII digits and at most one ".", with at
/// least one digit.
bool isPlainDecimal(QStringView text)
{
    // "-" alone, "." alone and "1.2.3" all return false.
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

/// Formats a plain decimal text digit for digit, without a detour through double: a typed number keeps every
/// digit the user typed, however long.
QString formatDecimalText(QStringView text, int minFraction, int maxFraction)
{
    // The sign and a trailing point are removed, and a leading point gets a "0": "-.50" gives the
    // digits "0.50" and "12." gives "12". ICU reads them as a decimal string, so no digit is lost
    // to double rounding.
    const bool negative = text.startsWith(u'-');
    QStringView magnitude = negative ? text.mid(1) : text;
    if (magnitude.endsWith(u'.'))
        magnitude.chop(1);
    std::string digits;
    digits.reserve(size_t(magnitude.size()) + 1);
    if (magnitude.startsWith(u'.'))
        digits += '0';
    for (const QChar c : magnitude)
        digits += char(c.unicode());

    // Grouping is always on here, and rounding is half-even.
    const auto &formatter = context().formatter(true, minFraction, maxFraction, false);
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted
        = formatter.formatDecimal(icu::StringPiece(digits.data(), int32_t(digits.size())), status);
    QString result = fromUnicode(formatted.toTempString(status));
    if (U_FAILURE(status))
        return formatDouble(QXExpression::doubleValue(text), true, minFraction, maxFraction, false);
    if (negative)
        result.prepend(u'-');
    return result;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// Each thread switches to the new locale on its next call into context(), not at once.
void QXExpression::setLocale(const QString &name)
{
    {
        std::lock_guard lock(g_localeMutex);
        g_localeOverride = name;
    }
    g_localeGeneration.fetch_add(1, std::memory_order_release);
}

QString QXExpression::localeName()
{
    return context().name;
}

// Only the generation changes, so threads without an override read QLocale::system() again.
// Contexts are cached by name, so a system locale with an unchanged name keeps its old context.
void QXExpression::systemLocaleChanged()
{
    g_localeGeneration.fetch_add(1, std::memory_order_release);
}

QString QXExpression::decimalSeparator()
{
    return context().decimalSeparator;
}

QString QXExpression::groupingSeparator()
{
    return context().groupingSeparator;
}

QString QXExpression::formatDecimalSeparatorAndGroupingSeparator(const QString &text)
{
    const LocaleContext &locale = context();
    QString result = text;
    // "[" holds the decimal separator's place while the grouping separators go, so that a locale whose
    // grouping separator is "." keeps its decimals.
    if (!locale.decimalSeparator.isEmpty())
        result.replace(locale.decimalSeparator, QStringLiteral("["));
    if (!locale.groupingSeparator.isEmpty())
        result.remove(locale.groupingSeparator);
    result.replace(u'[', u'.');
    // Digits of other scripts (Arabic-Indic in ar_EG, Persian, Bengali, Devanagari) become ASCII: engine form
    // is what gets evaluated and checked, and the engine reads ASCII digits only.
    for (QChar &c : result) {
        // ASCII digits are skipped; for example U+0663 becomes "3" through digitValue().
        if (c.unicode() >= 0x80 && c.category() == QChar::Number_DecimalDigit)
            c = QChar(u'0' + c.digitValue());
    }
    return result;
}

QString QXExpression::numberConvertToString(
    double number, int numberStyle, int validLength, bool needMinimumFractionDigits)
{
    // Any numberStyle other than 0 turns grouping on.
    return formatDouble(number, numberStyle != 0, needMinimumFractionDigits ? validLength : 0, validLength, false);
}

QString QXExpression::formatToLocalNumber(const QString &text, bool forInput, int maxLength, int decimalDigits)
{
    if (text == u"-inf")
        return kMinusInfinity;
    if (text == u"inf")
        return kInfinity;

    // The text is split at its first "e"; the suffix keeps the "e" and is appended unformatted.
    const qsizetype e = text.indexOf(u'e');
    const QStringView mantissa = e < 0 ? QStringView(text) : QStringView(text).left(e);
    const QStringView suffix = e < 0 ? QStringView() : QStringView(text).mid(e);

    const double value = doubleValue(mantissa);
    // The sign counts toward the length budget.
    const qsizetype negative = value < 0 ? 1 : 0;
    const qsizetype point = mantissa.indexOf(u'.');
    qsizetype digits = 0;
    // Example: "123.45678" with maxLength 6 has size 9 ≥ 6, so digits = 6 − 3 − 1 = 2 and it is
    // formatted as "123.46". "-1234567.5" with maxLength 6 gives 1 + 6 − 8 − 1 = −2, which is
    // clamped to 0.
    if (point < 0)
        digits = 0;
    else if (decimalDigits != -1)
        digits = decimalDigits;
    else if (mantissa.size() < negative + maxLength)
        digits = mantissa.size() - point - 1;
    else
        digits = negative + maxLength - point - 1; // negative when the integer part alone is too long: no fraction
    const int fraction = int(std::clamp<qsizetype>(digits, 0, kMaxFractionDigits));
    // For input the minimum equals the maximum, so typed trailing zeros stay: "1.50" keeps two
    // digits.
    const int minFraction = forInput ? fraction : 0;

    // Mantissas that are not plain decimals (a "+", blanks) go through double instead.
    QString result = isPlainDecimal(mantissa) ? formatDecimalText(mantissa, minFraction, fraction)
                                              : formatDouble(value, true, minFraction, fraction, false);
    // A typed "5." comes out as "5" plus the local separator; in that case any exponent suffix is
    // not appended.
    if (point >= 0 && fraction == 0 && forInput)
        result += decimalSeparator();
    else
        result += suffix;
    return result;
}

QString QXExpression::formatToLocalNumberMaxLength(const QString &text, bool forInput, int maxLength)
{
    return formatToLocalNumber(text, forInput, maxLength, -1);
}

QString QXExpression::formatToLocalNumberDecimalDigits(const QString &text, bool forInput, int decimalDigits)
{
    // With decimalDigits −1 this call gets a maxLength of 0, which leaves no fraction digits.
    return formatToLocalNumber(text, forInput, 0, decimalDigits);
}

QString QXExpression::formatArabicNumber(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // Only this range is converted; digits of other scripts stay as they are.
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
            c = QChar(u'0' + (c.unicode() - 0x0660));
    }
    return result;
}

QString QXExpression::doubleToString(
    double value, int maxDecimalDigits, int minDecimalDigits, bool rounding, bool needFormatArabicNumber)
{
    // rounding true selects half-up, false half-even; grouping is always on.
    QString result = formatDouble(value, true, minDecimalDigits, maxDecimalDigits, rounding);
    if (needFormatArabicNumber)
        result = formatArabicNumber(result);
    const QString separator = decimalSeparator();
    if (!separator.isEmpty()) {
        // A result such as ",5" becomes "0,5" and "-,5" becomes "-0,5".
        if (result.startsWith(separator))
            result.prepend(u'0');
        else if (result.startsWith(u'-') && QStringView(result).mid(1).startsWith(separator))
            result.insert(1, u'0');
    }
    return result;
}

QString QXExpression::doubleToScientificNotation(double value, int decimalDigits)
{
    // There are at most 100 fraction digits, plus sign, lead digit, point and "e-308", which fits
    // well within 160.
    char buffer[160];
    const auto written = std::to_chars(
        buffer, buffer + sizeof buffer, value, std::chars_format::scientific, std::clamp(decimalDigits, 0, 100));
    const QString printed = QString::fromLatin1(buffer, written.ptr - buffer);
    const QStringList parts = printed.split(u'e');
    // "inf" and "nan" contain no "e" and are returned as printed.
    if (parts.size() != 2)
        return printed;

    QString mantissa = parts[0];
    // Zeros are trimmed only after a point: "2.000" becomes "2." and then "2.0"; with 0 digits "2"
    // has no point and stays.
    if (mantissa.contains(u'.')) {
        while (mantissa.endsWith(u'0'))
            mantissa.chop(1);
        if (mantissa.endsWith(u'.'))
            mantissa += u'0';
    }
    const QString &exponent = parts[1];
    const bool negative = exponent.startsWith(u'-');
    // The sign and leading zeros are skipped: "+05" gives "5" and "-07" gives "-7". "+00" leaves
    // nothing, so the exponent is dropped.
    qsizetype i = exponent.startsWith(u'-') || exponent.startsWith(u'+') ? 1 : 0;
    while (i < exponent.size() && exponent[i] == u'0')
        ++i;
    if (i == exponent.size())
        return mantissa;
    return mantissa + u'e' + (negative ? QStringLiteral("-") : QString()) + exponent.mid(i);
}

QString QXExpression::rTrimZeroWithDoubleText(const QString &text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text;
    // The fraction includes the point, so a size of 3 keeps "." plus one digit: ".000" becomes
    // ".0".
    QString fraction = text.mid(point);
    while (fraction.size() >= 3 && fraction.endsWith(u'0'))
        fraction.chop(1);
    return text.left(point) + fraction;
}

bool QXExpression::containSpecifiedStringOnly(const QString &text, int checkType)
{
    // Local separators and digits are converted first, so they pass the engine-form checks.
    const QString engine = formatDecimalSeparatorAndGroupingSeparator(text);
    switch (checkType) {
    case 0:
        return containSpecifiedStringOnly(engine, QStringLiteral("-0123456789."));
    case 1: {
        // A "(" is allowed only at index 0; "((" fails because the last "(" is at 1.
        const qsizetype bracket = engine.lastIndexOf(u'(');
        if (bracket > 0)
            return false;
        return containSpecifiedStringOnly(engine, QStringLiteral("-0123456789.("));
    }
    case 2:
        return containSpecifiedStringOnly(engine, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    default:
        // Only the empty text passes here.
        return engine.isEmpty();
    }
}

bool QXExpression::containSpecifiedStringOnly(const QString &text, const QString &compareString)
{
    // all_of is true for an empty range.
    return std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return compareString.contains(c); });
}

QString QXExpression::formatCalculateResult(double value, int decimalDigits, int maxOutputLength)
{
    const QString text = defaultText(value);
    if (text == u"-inf")
        return kMinusInfinity;
    if (text == u"inf")
        return kInfinity;
    // This also covers -0.0, so "-0" is never shown.
    if (value == 0.0)
        return QStringLiteral("0");

    QString result = decimalDigits != -1 ? formatToLocalNumberDecimalDigits(text, false, decimalDigits)
                                         : formatToLocalNumberMaxLength(text, false, maxOutputLength);
    // The exponent is lower-cased before the search for "e".
    result = result.toLower();
    const qsizetype e = result.indexOf(u'e');
    if (e < 0)
        return result;
    // "1.5e+20" gives the exponent "20", so the result is "1.5e20"; "1e-07" gives "-07", then "7",
    // so the result is "1e-7".
    QString exponent = result.mid(e + 1);
    exponent.remove(u'+');
    const bool negative = exponent.startsWith(u'-');
    if (negative)
        exponent.remove(0, 1);
    qsizetype zeros = 0;
    while (zeros < exponent.size() && exponent[zeros] == u'0')
        ++zeros;
    exponent.remove(0, zeros);
    if (exponent.isEmpty())
        return result.left(e);
    return result.left(e) + u'e' + (negative ? QStringLiteral("-") : QString()) + exponent;
}

QString QXExpression::defaultText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    char buffer[64];
    // General format with precision 16 switches to an exponent when it is below −4 or at least 16:
    // 0.0001 gives "0.0001" and 0.00001 gives "1e-05".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

double QXExpression::doubleValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    const QStringView rest = text.mid(i);
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // This check comes after the sign, so "-∞" and "-INF" read as negative infinity.
    if (rest.startsWith(u'∞') || rest.startsWith(u"inf", Qt::CaseInsensitive))
        return negative ? -infinity : infinity;

    std::string number;
    qsizetype digits = 0;
    // Digits before and after the point are counted together, so ".5" reads 0.5.
    while (i < text.size() && isAsciiDigit(text[i])) {
        number += char(text[i++].unicode());
        ++digits;
    }
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < text.size() && isAsciiDigit(text[i])) {
            number += char(text[i++].unicode());
            ++digits;
        }
    }
    // A text with no digits, such as "-" or ".", reads as 0.
    if (digits == 0)
        return 0.0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        bool exponentDigits = false;
        while (j < text.size() && isAsciiDigit(text[j])) {
            exponent += char(text[j++].unicode());
            exponentDigits = true;
        }
        // An exponent without digits is ignored: "2e" and "2e+" read as 2.
        if (exponentDigits)
            number += exponent;
    }
    double value = 0.0;
    // number carries no sign, and the sign is applied afterwards. Characters after the number are
    // ignored: "12abc" reads 12.
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow: give the limit the text heads for.
        value = number.find("e-") != std::string::npos ? 0.0 : infinity;
    }
    return negative ? -value : value;
}
