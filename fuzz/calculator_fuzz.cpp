// Drives the calculator with arbitrary key sequences. The first byte picks the locale and the limits; every
// further byte is one key code (byte % 64, so codes outside the table come too, and 60 enters a host constant).
// After every key the result line must be "Error", "∞", "-∞" or a number in the calculator's locale, and the
// texts must stay within bounds.
#include "QXCalculator.h"
#include "QXCalculatorDisplay.h"
#include "QXExpression.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Longer inputs add nothing a shorter sequence cannot reach; they only slow each run down.
constexpr size_t kMaxKeys = 400;

const char *const kLocales[] = {"en_US", "de_DE", "de_CH", "ar_EG"};

[[noreturn]] void fail(const char *what, const QString &text, const QXCalculatorDisplay &display)
{
    std::fprintf(stderr,
        "calculator_fuzz: %s: \"%s\" (expression \"%s\", result \"%s\")\n",
        what,
        qPrintable(text),
        qPrintable(display.expression),
        qPrintable(display.result));
    std::abort();
}

/// Whether a result line is a number as the calculator writes it in the current locale: its engine form is an
/// optional "-", digits, an optional fraction (a lone trailing point while typing) and an optional exponent.
bool isLocalNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^-?[0-9]+(\.[0-9]*)?(e[-+]?[0-9]+)?$)"));
    // An engine-form point must not leak into a locale that writes no "." at all (ar_EG).
    if (text.contains(u'.') && QXExpression::decimalSeparator() != QStringLiteral(".")
        && QXExpression::groupingSeparator() != QStringLiteral("."))
        return false;
    return number.match(QXExpression::formatDecimalSeparatorAndGroupingSeparator(text)).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static int currentLocale = -1;
    const int locale = data[0] % 4;
    if (locale != currentLocale) {
        QXExpression::setLocale(QString::fromLatin1(kLocales[locale]));
        currentLocale = locale;
    }
    const bool keyboardLimits = (data[0] / 4) % 2 == 0;

    QXCalculatorDisplay display;
    QXCalculator calculator;
    calculator.setDelegate(&display);
    calculator.setAngleMeasurementMode(false);
    calculator.setMaxInputLength(keyboardLimits ? 13 : 40);
    calculator.setMaxOutputLength(keyboardLimits ? 13 : 40);
    uint32_t random = 0x9E3779B9u ^ uint32_t(size);
    calculator.setRandomSource([&random] {
        random = random * 1664525u + 1013904223u;
        return random;
    });

    const size_t keys = std::min(size - 1, kMaxKeys);
    for (size_t i = 1; i <= keys; ++i) {
        const int32_t key = data[i] % 64;
        if (key == 60)
            calculator.operateForConstant(QXExpression::doubleToString(-1234.5, 2, 0, true, false));
        else
            calculator.operateByKey(key);

        const QString &result = display.result;
        if (result != QStringLiteral("Error") && result != QStringLiteral("∞") && result != QStringLiteral("-∞")
            && !isLocalNumber(result))
            fail("result is not a number", result, display);
        // A number on the result line is at most 17 significant digits with separators and an exponent, or the
        // typed input, whose length the limit bounds.
        if (result.size() > 2 * calculator.maxInputLength() + 16)
            fail("result line too long", result, display);
        if (calculator.inputText().size() > calculator.maxInputLength() + 24)
            fail("number being typed too long", calculator.inputText(), display);
    }
    return 0;
}
