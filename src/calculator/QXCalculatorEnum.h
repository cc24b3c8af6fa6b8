#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

/// The key codes the calculator takes. The values are fixed: the keyboard sends them, and the saved states
/// and the host callbacks carry them.
enum class QXCalculatorEnum : int32_t {
    Digit0 = 1,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Point = 11,
    AllClear = 12,
    ClearEntry = 13,
    Add = 14,
    Subtract = 15,
    Multiply = 16,
    Divide = 17,
    Equal = 18,
    MemoryAdd = 19,
    MemorySubtract = 20,
    MemoryRecall = 21,
    MemoryClear = 22,
    HostFunction = 23,
    TenToThePowerX = 24,
    TwoToThePowerX = 25,
    Random = 26,
    Square = 27,
    Cube = 28,
    PowerXY = 29,
    Factorial = 30,
    Reciprocal = 31,
    SquareRoot = 32,
    CubeRoot = 33,
    RootYX = 34,
    Pi = 35,
    ExponentEntry = 36,
    Ln = 37,
    AngleToggle = 38,
    Sin = 39,
    Cos = 40,
    Tan = 41,
    Sinh = 42,
    Cosh = 43,
    Tanh = 44,
    Asin = 45,
    Acos = 46,
    Atan = 47,
    Asinh = 48,
    Acosh = 49,
    Atanh = 50,
    Log = 51,
    Log2 = 52,
    Euler = 53,
    Exp = 54,
    Percent = 55,
    LeftBracket = 56,
    RightBracket = 57,
    Backspace = 58,
    PositiveAndNegative = 59,
    HostConstant = 60,
};

/// The class of the input that produced a saved state; backspace presses it again by its class.
enum class QXCalculatorKeyClass : int64_t {
    Number = 0,
    PositiveAndNegative = 1,
    Operator = 2,
    Bracket = 3,
    ScienceForOne = 4,
    ScienceForMore = 5,
    Function = 6,
    Constant = 7,
};

/// The kind of the last input.
enum class QXCalculatorInputType : int64_t {
    Operator = 0, ///< an arithmetic operator was just entered
    ScienceForMore = 1, ///< a two-operand function waits for its second operand
    Equal = 2, ///< a final result is shown
    Other = 3, ///< a number, a one-operand function, a bracket, a clear; the initial value
};

/// The two-operand function the current operand belongs to.
enum class QXCalculatorScienceForMore : int64_t {
    None = 0,
    Root = 1, ///< "√"
    ExponentEntry = 2, ///< "EE"
    Power = 3, ///< "^"
};

/// Readable names of the key codes, for tests, seeds and the command line: digits and "." as typed, "+", "-",
/// "×", "÷", "=", "AC", "CE", "±", "⌫", "(", ")", "%", "x²", "x³", "x^y", "x!", "1/x", "√", "∛", "y√x", "EE",
/// "10^x", "2^x", "π", "e", "Rand", "Rad", "M+", "M-", "MR", "MC", "Fn", "const" and the function names
/// ("sin", "ln", "log2" …).
namespace QXCalculatorKeys
{
[[nodiscard]] constexpr int32_t code(QXCalculatorEnum key)
{
    return int32_t(key);
}
[[nodiscard]] constexpr QXCalculatorEnum digit(int value)
{
    return QXCalculatorEnum(int32_t(QXCalculatorEnum::Digit0) + value);
}
/// The name of a key code; empty for a code outside the table.
[[nodiscard]] QString name(int32_t code);
/// The key code of a name (ASCII spellings such as "*", "/", "+/-" and "<-" too), or none.
[[nodiscard]] std::optional<int32_t> fromName(QStringView name);
/// A sequence of names separated by blanks. A group of digits and points ("12.5") stands for one key per
/// character. None when any name is unknown.
[[nodiscard]] std::optional<QList<int32_t>> parseSequence(QStringView sequence);
} // namespace QXCalculatorKeys
