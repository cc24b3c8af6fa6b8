/*
 * Reads the leading number of a text with a hand-written scanner and lets std::from_chars do the
 * conversion. The scanner copies into an ASCII buffer only the parts it has checked: sign, digits,
 * fraction and exponent. leadingDouble maps out-of-range results to infinity or a signed zero.
 * leadingLongLong builds the integer itself with clamping, and leadingInt narrows its result.
 * shortestText formats a double the other way.
 */
#include "QXNumberText.h"

#include <QLocale>
#include <QString>

#include <charconv>
#include <limits>
#include <string>

namespace
{

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skipBlanks(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size()
        && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\f'
            || text[i] == u'\v'))
        ++i;
    return i;
}

} // namespace

double QXNumberText::leadingDouble(QStringView text)
{
    qsizetype i = skipBlanks(text);
    std::string number;
    // A leading '+' is dropped rather than copied, because from_chars does not accept a plus sign;
    // '-' is kept.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        number += char(text[i++].unicode());
        ++digits;
    }
    // The fraction goes into its own buffer and is kept only if the dot has a digit on one side or
    // the other. "5." and ".5" are kept, but a lone "." leaves i on the dot.
    if (i < text.size() && text[i] == u'.') {
        qsizetype fraction = 0;
        std::string part = ".";
        qsizetype j = i + 1;
        while (j < text.size() && isDigit(text[j])) {
            part += char(text[j++].unicode());
            ++fraction;
        }
        if (fraction > 0 || digits > 0) {
            number += part;
            digits += fraction;
            i = j;
        }
    }
    // Without a digit before or after the dot, as in "abc" or "-.e3", the text reads as 0.
    if (digits == 0)
        return 0.0;
    // The exponent is appended only if a digit follows the e and its optional sign, so "2e+" reads
    // as 2.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        qsizetype expDigits = 0;
        while (j < text.size() && isDigit(text[j])) {
            exponent += char(text[j++].unicode());
            ++expDigits;
        }
        if (expDigits > 0)
            number += exponent;
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched on overflow and underflow: give the limit the text heads for.
        const bool negative = number.front() == '-';
        // An out-of-range text that contains "e-" is taken as too small, so "-1e-400" gives -0.0.
        // Any other out-of-range text, such as "1e400", gives infinity with the text's sign.
        const bool tiny = number.find("e-") != std::string::npos;
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return value;
}

qint64 QXNumberText::leadingLongLong(QStringView text)
{
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Accumulate towards the negative side, which holds one more value than the positive one.
    qint64 value = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    bool clamped = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i].unicode() - u'0';
        // The bound keeps value * 10 - digit at or above min, and the division truncates towards
        // zero. With digit 8 the bound is -922337203685477580, and that value still steps to
        // exactly min. With digit 9 the bound is -922337203685477579, so the same value clamps.
        if (value < (min + digit) / 10) {
            clamped = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (clamped)
        return negative ? min : std::numeric_limits<qint64>::max();
    if (negative)
        return value;
    // Negating min would overflow, so "9223372036854775808", which accumulates to exactly min,
    // becomes max.
    return value == min ? std::numeric_limits<qint64>::max() : -value;
}

int QXNumberText::leadingInt(QStringView text)
{
    // The text is read at 64 bits first, so "3000000000" clamps to the int maximum instead of
    // wrapping.
    const qint64 value = leadingLongLong(text);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

QString QXNumberText::shortestText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
