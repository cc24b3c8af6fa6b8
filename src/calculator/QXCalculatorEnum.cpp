/*
 * Maps key codes to readable names and back, and turns a blank-separated line of names into a list
 * of key codes. name() and fromName() share the table of canonical names; only fromName() also
 * reads the ASCII aliases, so an alias comes back from name() in its canonical spelling. Digit
 * codes are worked out by arithmetic instead of being looked up in the table.
 */
#include "QXCalculatorEnum.h"

#include <array>
#include <utility>

namespace
{

using Key = QXCalculatorEnum;

// The array size must equal the entry count. Extra entries fail to compile, and missing ones would
// leave pairs with code 0 and an empty name that fromName("") would then match.
constexpr std::array<std::pair<Key, std::u16string_view>, 50> kNames = {{
    {Key::Point, u"."},
    {Key::AllClear, u"AC"},
    {Key::ClearEntry, u"CE"},
    {Key::Add, u"+"},
    {Key::Subtract, u"-"},
    {Key::Multiply, u"×"},
    {Key::Divide, u"÷"},
    {Key::Equal, u"="},
    {Key::MemoryAdd, u"M+"},
    {Key::MemorySubtract, u"M-"},
    {Key::MemoryRecall, u"MR"},
    {Key::MemoryClear, u"MC"},
    {Key::HostFunction, u"Fn"},
    {Key::TenToThePowerX, u"10^x"},
    {Key::TwoToThePowerX, u"2^x"},
    {Key::Random, u"Rand"},
    {Key::Square, u"x²"},
    {Key::Cube, u"x³"},
    {Key::PowerXY, u"x^y"},
    {Key::Factorial, u"x!"},
    {Key::Reciprocal, u"1/x"},
    {Key::SquareRoot, u"√"},
    {Key::CubeRoot, u"∛"},
    {Key::RootYX, u"y√x"},
    {Key::Pi, u"π"},
    {Key::ExponentEntry, u"EE"},
    {Key::Ln, u"ln"},
    {Key::AngleToggle, u"Rad"},
    {Key::Sin, u"sin"},
    {Key::Cos, u"cos"},
    {Key::Tan, u"tan"},
    {Key::Sinh, u"sinh"},
    {Key::Cosh, u"cosh"},
    {Key::Tanh, u"tanh"},
    {Key::Asin, u"asin"},
    {Key::Acos, u"acos"},
    {Key::Atan, u"atan"},
    {Key::Asinh, u"asinh"},
    {Key::Acosh, u"acosh"},
    {Key::Atanh, u"atanh"},
    {Key::Log, u"log"},
    {Key::Log2, u"log2"},
    {Key::Euler, u"e"},
    {Key::Exp, u"exp"},
    {Key::Percent, u"%"},
    {Key::LeftBracket, u"("},
    {Key::RightBracket, u")"},
    {Key::Backspace, u"⌫"},
    {Key::PositiveAndNegative, u"±"},
    {Key::HostConstant, u"const"},
}};

// Read only by fromName(); name() never returns these spellings.
constexpr std::array<std::pair<Key, std::u16string_view>, 6> kAliases = {{
    {Key::Multiply, u"*"},
    {Key::Divide, u"/"},
    {Key::PositiveAndNegative, u"+/-"},
    {Key::Backspace, u"<-"},
    {Key::SquareRoot, u"sqrt"},
    {Key::Pi, u"pi"},
}};

// Accepts only ASCII digits and points, because parseSequence() dereferences fromName() for each
// character without a check. Every character that passes must therefore have a name, and
// fromName() maps only '0' to '9' and ".".
bool isNumberGroup(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!(c.isDigit() && c.unicode() < 0x80) && c != u'.')
            return false;
    }
    return true;
}

} // namespace

QString QXCalculatorKeys::name(int32_t code)
{
    // Digit codes run from 1 to 10, so code - 1 is the digit: code 4 gives "3".
    if (code >= QXCalculatorKeys::code(Key::Digit0) && code <= QXCalculatorKeys::code(Key::Digit9))
        return QString::number(code - 1);
    for (const auto &[key, text] : kNames) {
        if (int32_t(key) == code)
            return QString::fromUtf16(text.data(), qsizetype(text.size()));
    }
    return {};
}

std::optional<int32_t> QXCalculatorKeys::fromName(QStringView name)
{
    // The reverse step: "3" gives digit(3), which is code 4.
    if (name.size() == 1 && name[0] >= u'0' && name[0] <= u'9')
        return code(digit(name[0].unicode() - u'0'));
    // The canonical names are searched before the aliases, and the first match wins.
    for (const auto &table : {kNames.data(), kAliases.data()}) {
        const size_t size = table == kNames.data() ? kNames.size() : kAliases.size();
        for (size_t i = 0; i < size; ++i) {
            if (name == QStringView(table[i].second.data(), qsizetype(table[i].second.size())))
                return int32_t(table[i].first);
        }
    }
    return std::nullopt;
}

std::optional<QList<int32_t>> QXCalculatorKeys::parseSequence(QStringView sequence)
{
    QList<int32_t> keys;
    for (const QStringView word : sequence.split(u' ', Qt::SkipEmptyParts)) {
        // "12.5" becomes the keys 2, 3, 11, 6. A lone "." takes the name lookup below, which gives
        // Point (11) as well.
        if (isNumberGroup(word) && word != u".") {
            for (const QChar c : word)
                keys.append(*fromName(QStringView(&c, 1)));
            continue;
        }
        const auto key = fromName(word);
        // One unknown word rejects the whole sequence; no partial list is returned.
        if (!key)
            return std::nullopt;
        keys.append(*key);
    }
    return keys;
}
