/*
 * A keypad calculator that turns key codes into an infix expression text, evaluates it and pushes
 * the shown expression and result to a delegate. operateByKey sends each key to one handler per
 * key group; the handlers share the typed digits (m_inputText), the operand being built
 * (m_currentExpressionText), the expression to its left (m_allExpressionText), the bracket
 * counters and the last input kinds. Most handlers save a snapshot of that state in
 * m_ewExpressionStore after they act, and backspace pops snapshots, restores the previous one and
 * presses the popped key again under m_inputOfBackspace. Equals evaluates the whole text, hands it
 * to the delegate and empties the store.
 */
#include "QXCalculator.h"

#include "QXCalculatorDelegate.h"
#include "QXCalculatorEnum.h"
#include "QXExpression.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

using Key = QXCalculatorEnum;
using KeyClass = QXCalculatorKeyClass;

// Integer forms of the input kinds, compared with m_lastInputType and written into every saved
// snapshot.
constexpr int64_t kOperatorInput = int64_t(QXCalculatorInputType::Operator);
constexpr int64_t kScienceForMoreInput = int64_t(QXCalculatorInputType::ScienceForMore);
constexpr int64_t kEqualInput = int64_t(QXCalculatorInputType::Equal);
constexpr int64_t kOtherInput = int64_t(QXCalculatorInputType::Other);

// Integer forms of the pending two-operand key held in m_lastInputTypeOfScienceForMore;
// kNoFunction means none is waiting for its second operand.
constexpr int64_t kNoFunction = int64_t(QXCalculatorScienceForMore::None);
constexpr int64_t kRootFunction = int64_t(QXCalculatorScienceForMore::Root);
constexpr int64_t kExponentFunction = int64_t(QXCalculatorScienceForMore::ExponentEntry);
constexpr int64_t kPowerFunction = int64_t(QXCalculatorScienceForMore::Power);

// kError is both the result shown on failure and the text isResultError compares the delegate's
// result with; kZero is the reset value of the typed and operand texts.
const QString kError = QStringLiteral("Error");
const QString kZero = QStringLiteral("0");
// Separates a root's degree from its radicand in expression texts, so the merge, bracket and fold
// steps find a pending root with lastIndexOf.
const QString kRoot = QStringLiteral("√");

// Key codes travel as plain integers through operateByKey, the delegate and the saved snapshots.
constexpr int32_t code(Key key)
{
    return int32_t(key);
}

// Every operator is stored with a blank on each side, so a blank marks where an operand starts and
// chop(3) removes exactly one operator.
bool isPlusOrMinus(const QString &op)
{
    return op == u" + " || op == u" - ";
}

// Callers pass "(" or ")" with a bracket counter to write that many brackets.
QString repeated(const QString &text, int32_t count)
{
    return QXCalculatorUtility::getStringbyCount(text, count);
}

/// The key code that types a character of a number: "." the point, "0" to "9" the digits, anything else 0.
int32_t codeOfCharacter(QChar c)
{
    if (c == u'.')
        return code(Key::Point);
    if (c >= u'0' && c <= u'9')
        return code(QXCalculatorKeys::digit(c.unicode() - u'0'));
    // A minus sign, a separator or any other character falls back to the zero key, so a replay
    // types 0 for it.
    return code(Key::Digit0);
}

// One engine per process, seeded once from random_device on first use; the function-local static
// is initialised once even if threads race.
uint32_t systemRandom()
{
    static std::mt19937 engine {std::random_device {}()};
    // The full 32-bit range is what the Random key's division by 4294967295 expects, giving values
    // from 0 to 1 inclusive.
    return std::uniform_int_distribution<uint32_t>()(engine);
}

} // namespace

// The random source is held as a callable, so Random reads whatever m_randomSource is set to;
// initTempVariable sets the starting state before any key arrives.
QXCalculator::QXCalculator() : m_randomSource(&systemRandom)
{
    initTempVariable();
}

QXCalculator::~QXCalculator() = default;

// Resets only the typing state; memory, the snapshot store and the angle mode are left as they
// are.
void QXCalculator::initTempVariable()
{
    m_inputText = kZero;
    m_currentResult = 0;
    m_currentExpressionText = kZero;
    m_allExpressionText.clear();
    m_lastOperator.clear();
    m_lastInputType = kOtherInput;
    m_lastInputTypeOfScienceForMore = kNoFunction;
    m_inputOfBackspace = false;
    m_hadInputBracket = false;
    m_AllCountOfLeftBracket = 0;
    m_CurCountOfLeftBracket = 0;
    m_AllCountOfRightBracket = 0;
    m_CurCountOfRightBracket = 0;
    m_appendedNumberToStore = false;
}

// Makes a shown value the current operand without touching the expression to its left; only the
// expression is shown, not the result.
void QXCalculator::loadValue(const QString &text)
{
    const QString engine = QXExpression::formatDecimalSeparatorAndGroupingSeparator(text);
    m_currentResult = QXExpression::doubleValue(engine);
    // A plain number becomes typed input, so further digits, a point or backspace continue it; the
    // empty text goes to the other branch.
    if (QXExpression::containSpecifiedStringOnly(engine, 0) && !engine.isEmpty()) {
        m_inputText = engine;
        m_currentExpressionText = QXExpression::formatToLocalNumberMaxLength(m_inputText, true, m_maxInputLength);
    } else {
        // A result with an exponent or "∞" stands as it is shown, as after equals: the next digit replaces it.
        m_inputText = kZero;
        m_currentExpressionText = text.isEmpty() ? kZero : text;
    }
    showExpression(m_currentExpressionText);
}

// MARK: - Host

bool QXCalculator::isResultError() const
{
    // Without a delegate there is no shown result, so nothing counts as an error.
    return m_delegate && m_delegate->resultForCalculator() == kError;
}

// A replay during backspace always passes; otherwise, while "Error" is shown, the key is dropped
// and the delegate decides what happens instead.
bool QXCalculator::passesErrorGuard()
{
    if (m_inputOfBackspace || !isResultError())
        return true;
    if (m_delegate)
        m_delegate->operateWhenCalculateResultIsError(*this);
    return false;
}

// showExpression, showResult and report do nothing without a delegate, so the calculator can run
// headless and only its state changes.
void QXCalculator::showExpression(const QString &text)
{
    if (m_delegate)
        m_delegate->calculatorExpression(text);
}

void QXCalculator::showResult(const QString &text)
{
    if (m_delegate)
        m_delegate->calculatorResult(text);
}

void QXCalculator::report(int32_t calculatorKey)
{
    if (m_delegate)
        m_delegate->afterOperate(*this, calculatorKey);
}

// Example: a memory of 1e300 takes the exponent form; pi is below 1e16 and takes the plain form
// below.
QString QXCalculator::constantText(double value) const
{
    // From 16 integer digits on, results carry an exponent; a constant that large does too. Spelled out in full
    // (a memory of 1e300) it would fill hundreds of characters.
    if (std::isfinite(value) && std::fabs(value) >= 1e16)
        return formatCalculateResult(value);
    // Infinity and NaN also take this path, as they fail the isfinite test.
    return QXExpression::doubleToString(value, m_maxInputLength - 2, 0, true, true);
}

// getCurrentResult and getAllResult make the same call; the two names only mark whether the
// operand alone or the whole expression is evaluated.
std::optional<double> QXCalculator::getCurrentResult(const QString &text)
{
    return m_calculatorUtility.calculateExpression(text);
}

std::optional<double> QXCalculator::getAllResult(const QString &text)
{
    return m_calculatorUtility.calculateExpression(text);
}

// Results are rounded to m_decimalDigits and limited to m_maxOutputLength characters, switching to
// an exponent form when too long.
QString QXCalculator::formatCalculateResult(double value) const
{
    return QXExpression::formatCalculateResult(value, m_decimalDigits, m_maxOutputLength);
}

// MARK: - Dispatch

void QXCalculator::operateByKey(int32_t calculatorKey)
{
    // Each key group goes to one handler, which switches on the exact key again.
    switch (Key(calculatorKey)) {
    case Key::Digit0:
    case Key::Digit1:
    case Key::Digit2:
    case Key::Digit3:
    case Key::Digit4:
    case Key::Digit5:
    case Key::Digit6:
    case Key::Digit7:
    case Key::Digit8:
    case Key::Digit9:
        operateNumberByKey(calculatorKey);
        break;
    case Key::Point:
        operatePoint();
        break;
    case Key::AllClear:
    case Key::ClearEntry:
        operateClearByKey(calculatorKey);
        break;
    case Key::Add:
    case Key::Subtract:
    case Key::Multiply:
    case Key::Divide:
        operateOperatorByKey(calculatorKey);
        break;
    case Key::Equal:
        operateEqual();
        break;
    case Key::MemoryAdd:
    case Key::MemorySubtract:
    case Key::MemoryRecall:
    case Key::MemoryClear:
        operateMemeryByKey(calculatorKey);
        break;
    case Key::HostFunction:
    case Key::Random:
    case Key::Pi:
    case Key::AngleToggle:
    case Key::Euler:
        operateFunctionByKey(calculatorKey);
        break;
    case Key::TenToThePowerX:
    case Key::TwoToThePowerX:
    case Key::Square:
    case Key::Cube:
    case Key::Factorial:
    case Key::Reciprocal:
    case Key::SquareRoot:
    case Key::CubeRoot:
    case Key::Ln:
    case Key::Sin:
    case Key::Cos:
    case Key::Tan:
    case Key::Sinh:
    case Key::Cosh:
    case Key::Tanh:
    case Key::Asin:
    case Key::Acos:
    case Key::Atan:
    case Key::Asinh:
    case Key::Acosh:
    case Key::Atanh:
    case Key::Log:
    case Key::Log2:
    case Key::Exp:
    case Key::Percent:
        operateScienceForOneByKey(calculatorKey);
        break;
    case Key::PowerXY:
    case Key::RootYX:
    case Key::ExponentEntry:
        operateScienceForMoreByKey(calculatorKey);
        break;
    case Key::LeftBracket:
    case Key::RightBracket:
        operateBracketByKey(calculatorKey);
        break;
    case Key::Backspace:
        operateBackspace();
        break;
    case Key::PositiveAndNegative:
        operatePositiveAndNegative();
        break;
    case Key::HostConstant:
    default:
        // The host constant arrives through operateForConstant(); anything else is not a key.
        break;
    }
}

// The host's constant text enters like any other constant, under the HostConstant code that
// operateByKey itself ignores.
void QXCalculator::operateForConstant(const QString &text)
{
    operateByKey(code(Key::HostConstant), text);
}

// MARK: - Expression building

QString QXCalculator::mergeAllExpressionWithCurrentExpression() const
{
    // Builds the text shown while an operand is typed. Example for a power: 2, x^y, 3 leaves
    // "(2)^" on the left and "3" as operand, giving "(2)^(3)" with pending brackets placed by
    // insertBracket.
    switch (m_lastInputTypeOfScienceForMore) {
    case kPowerFunction:
    case kExponentFunction:
        return insertBracket(m_allExpressionText + u'(' + m_currentExpressionText + u')');
    // A root stores its radicand first: 8 then the root key leaves "√(8)", and typing 3 as the
    // degree gives "(3)√(8)".
    case kRootFunction: {
        if (m_allExpressionText.isEmpty())
            return insertBracket(m_currentExpressionText);
        // The degree goes before the "√" that opened the pending root: the last one at the start of the text or
        // after a blank.
        qsizetype root = m_allExpressionText.lastIndexOf(kRoot);
        // Skips a "√" that sits inside an operand, such as in "(2)√(4)"; in "1 + √(8)" the root at
        // index 4 follows a blank and is used.
        while (root > 0 && m_allExpressionText[root - 1] != u' ')
            root = m_allExpressionText.lastIndexOf(kRoot, root - 1);
        const QString degree = u'(' + m_currentExpressionText + u')';
        // No "√" qualifies, so the degree is simply appended.
        if (root < 0)
            return insertBracket(m_allExpressionText + degree);
        QString merged = m_allExpressionText;
        merged.insert(root, degree);
        return insertBracket(merged);
    }
    default:
        // Right after an operator and "(", the operand is still the leftover "0", so only "5 + ("
        // is shown rather than "5 + (0".
        if (m_lastInputType == kOperatorInput && m_hadInputBracket)
            return m_allExpressionText + repeated(QStringLiteral("("), m_CurCountOfLeftBracket);
        return m_allExpressionText + repeated(QStringLiteral("("), m_CurCountOfLeftBracket) + m_currentExpressionText
            + repeated(QStringLiteral(")"), m_CurCountOfRightBracket);
    }
}

// Puts the pending left brackets before the last operand group and the pending right brackets at
// the end; with no blank the whole text is one operand: "(" + text + ")".
QString QXCalculator::insertBracket(const QString &text) const
{
    const QString left = repeated(QStringLiteral("("), m_CurCountOfLeftBracket);
    const QString right = repeated(QStringLiteral(")"), m_CurCountOfRightBracket);
    if (!text.contains(u' '))
        return left + text + right;

    // By default the group starts after the last blank, as after an operator.
    qsizetype split = text.lastIndexOf(u' ') + 1;
    // For a pending power or exponent, the split moves back from "^" or "EE" by the length of the
    // bracket group before the sign, so the brackets enclose the base too.
    if (m_lastInputTypeOfScienceForMore == kPowerFunction || m_lastInputTypeOfScienceForMore == kExponentFunction) {
        // Before the bracket group that carries the pending power or exponent.
        const qsizetype sign = std::max(text.lastIndexOf(u'^'), text.lastIndexOf(QStringLiteral("EE")));
        if (sign >= 0) {
            const QString before = text.left(sign);
            const QString group = QXCalculatorUtility::getSubStringBySpecifiedLeftBracketCount(before, 1, true);
            if (!group.isEmpty())
                split = sign - group.size();
        }
    } else if (m_lastInputTypeOfScienceForMore == kRootFunction) {
        // For a pending root the split goes to the blank before the last "√", or to the start when
        // there is none.
        const qsizetype root = text.lastIndexOf(kRoot);
        if (root >= 0) {
            const qsizetype blank = root > 0 ? text.lastIndexOf(u' ', root - 1) : -1;
            split = blank + 1;
        }
    }
    // Left brackets are inserted at the split; right brackets always go at the very end.
    return text.left(split) + left + text.mid(split) + right;
}

// "5." becomes "5" in both texts, so an operator, equals or function never follows a dangling
// separator; the shown text loses the locale separator, whatever its length.
void QXCalculator::removeLastDecimalSeparator()
{
    if (!m_inputText.endsWith(u'.'))
        return;
    m_inputText.chop(1);
    const QString separator = QXExpression::decimalSeparator();
    if (!separator.isEmpty() && m_currentExpressionText.endsWith(separator))
        m_currentExpressionText.chop(separator.size());
}

// Folds a pending two-operand key and any closing brackets typed after the operand into
// m_currentExpressionText; true means the operand is already bracketed, so callers do not wrap it
// again.
bool QXCalculator::adjustCurrentExpression()
{
    removeLastDecimalSeparator();

    if (m_lastInputTypeOfScienceForMore == kPowerFunction || m_lastInputTypeOfScienceForMore == kExponentFunction) {
        // The pending power and both its operands become the operand.
        const QString group
            = QXCalculatorUtility::getSubStringBySpecifiedLeftBracketCount(m_allExpressionText, 1, true);
        if (!group.isEmpty()) {
            // The group is the tail of the expression, so truncating at its last occurrence moves
            // it from the left text into the operand.
            m_allExpressionText.truncate(m_allExpressionText.lastIndexOf(group));
            m_currentExpressionText = group + u'(' + m_currentExpressionText + u')';
        }
    } else if (m_lastInputTypeOfScienceForMore == kRootFunction) {
        const qsizetype root = m_allExpressionText.lastIndexOf(kRoot);
        if (root >= 0) {
            const qsizetype blank = root > 0 ? m_allExpressionText.lastIndexOf(u' ', root - 1) : -1;
            if (blank >= 0) {
                // "1 + √(8)" with degree 3 leaves "1 + " on the left and makes "(3)√(8)" the
                // operand.
                m_currentExpressionText = u'(' + m_currentExpressionText + u')' + m_allExpressionText.mid(blank + 1);
                m_allExpressionText.truncate(blank + 1);
            } else {
                m_currentExpressionText = u'(' + m_currentExpressionText + u')' + m_allExpressionText;
                m_allExpressionText.clear();
            }
        }
    }

    // The Cur counters are brackets around the current operand not yet merged; the All counters
    // span the whole expression.
    const int32_t left = m_CurCountOfLeftBracket;
    const int32_t right = m_CurCountOfRightBracket;
    // No closing bracket typed: the operand stands as it is and is not bracketed.
    if (right == 0)
        return false;
    // Example: two "(" and one ")" around 3 give "(3)" and leave one "(" pending.
    if (right < left) {
        m_currentExpressionText
            = repeated(QStringLiteral("("), right) + m_currentExpressionText + repeated(QStringLiteral(")"), right);
        m_CurCountOfLeftBracket -= right;
        m_CurCountOfRightBracket = 0;
        return true;
    }
    // Equal counts close around the operand: two of each around 3 give "((3))".
    if (right == left) {
        m_currentExpressionText
            = repeated(QStringLiteral("("), left) + m_currentExpressionText + repeated(QStringLiteral(")"), right);
        m_CurCountOfLeftBracket = 0;
        m_CurCountOfRightBracket = 0;
        return true;
    }
    // More closing than opening brackets around the operand: the rest close groups opened in the expression.
    const QString group
        = QXCalculatorUtility::getSubStringBySpecifiedLeftBracketCount(m_allExpressionText, right - left, false);
    // The surplus closing brackets close groups opened earlier in the expression, which are moved
    // into the operand; if none is found the counters stay and false is returned.
    const qsizetype at = group.isEmpty() ? -1 : m_allExpressionText.lastIndexOf(group);
    if (at < 0)
        return false;
    m_allExpressionText.truncate(at);
    m_currentExpressionText
        = group + repeated(QStringLiteral("("), left) + m_currentExpressionText + repeated(QStringLiteral(")"), right);
    m_CurCountOfLeftBracket = 0;
    m_CurCountOfRightBracket = 0;
    return true;
}

// MARK: - Saved states

void QXCalculator::saveExpressionToStore(int64_t keyClass, int32_t calculatorKey)
{
    // A snapshot of the typing state plus the key class and key, so backspace can restore it and
    // press that key again; m_currentResult and the replay flags are not part of it.
    QXExpressionKey key;
    key.key = keyClass;
    key.calculateKey = calculatorKey;
    key.inputText = m_inputText;
    key.currentExpressionText = m_currentExpressionText;
    key.allExpressionText = m_allExpressionText;
    key.lastOperator = m_lastOperator;
    key.lastInputType = m_lastInputType;
    key.lastInputTypeOfScienceForMore = m_lastInputTypeOfScienceForMore;
    key.hadInputBracket = m_hadInputBracket;
    key.AllCountOfLeftBracket = m_AllCountOfLeftBracket;
    key.CurCountOfLeftBracket = m_CurCountOfLeftBracket;
    key.AllCountOfRightBracket = m_AllCountOfRightBracket;
    key.CurCountOfRightBracket = m_CurCountOfRightBracket;
    m_ewExpressionStore.add(key);
}

// Restores state only; the store, m_currentResult and the display are untouched, so callers press
// a key afterwards to show it again.
void QXCalculator::restoreExpressionFromStore(const QXExpressionKey &key)
{
    m_inputText = key.inputText;
    m_currentExpressionText = key.currentExpressionText;
    m_allExpressionText = key.allExpressionText;
    m_lastOperator = key.lastOperator;
    m_lastInputType = key.lastInputType;
    m_lastInputTypeOfScienceForMore = key.lastInputTypeOfScienceForMore;
    m_hadInputBracket = key.hadInputBracket;
    m_AllCountOfLeftBracket = key.AllCountOfLeftBracket;
    m_CurCountOfLeftBracket = key.CurCountOfLeftBracket;
    m_AllCountOfRightBracket = key.AllCountOfRightBracket;
    m_CurCountOfRightBracket = key.CurCountOfRightBracket;
}

// Saves the typed number once, before an operator or function uses it; m_appendedNumberToStore
// stops a second save for the same number, and a constant is skipped because it saved itself.
void QXCalculator::saveExpressionForNumberToStore()
{
    if (!m_appendedNumberToStore && !m_ewExpressionStore.lastExpressionIsConstant()) {
        // The snapshot's key is the last typed character: "12.5" saves Digit5 and "12." saves
        // Point, so a replay re-types that character.
        const int32_t last = m_inputText.isEmpty() ? code(Key::Digit0) : codeOfCharacter(m_inputText.back());
        saveExpressionToStore(int64_t(KeyClass::Number), last);
    }
    m_appendedNumberToStore = true;
}

// Drops entries back to the current expression position and any previous constant, so pi followed
// by MR leaves one constant entry.
void QXCalculator::saveExpressionForConstantToStore(int32_t calculatorKey)
{
    m_ewExpressionStore.removeToAllExpressionTextLocate(m_allExpressionText);
    m_ewExpressionStore.removeLastConstant();
    saveExpressionToStore(int64_t(KeyClass::Constant), calculatorKey);
    m_appendedNumberToStore = true;
}

// Re-presses a saved key as a replay: m_inputOfBackspace lets it pass the error guard, and classes
// without a case here are ignored.
void QXCalculator::clickSpecifiedButton(int64_t keyClass, int32_t calculatorKey)
{
    // The flag is cleared after the handler returns, so only keys pressed from here count as
    // replays.
    m_inputOfBackspace = true;
    switch (KeyClass(keyClass)) {
    case KeyClass::Number:
        // A number state whose last character was the point re-types the point.
        if (calculatorKey == code(Key::Point))
            operatePoint();
        else
            operateNumberByKey(calculatorKey);
        break;
    case KeyClass::PositiveAndNegative:
        operatePositiveAndNegative();
        break;
    case KeyClass::Operator:
        operateOperatorByKey(calculatorKey);
        break;
    case KeyClass::Bracket:
        operateBracketByKey(calculatorKey);
        break;
    case KeyClass::ScienceForOne:
        operateScienceForOneByKey(calculatorKey);
        break;
    case KeyClass::ScienceForMore:
        operateScienceForMoreByKey(calculatorKey);
        break;
    case KeyClass::Function:
        operateFunctionByKey(calculatorKey);
        break;
    default:
        break;
    }
    m_inputOfBackspace = false;
}

// A constant is replayed from its saved text, not recomputed, so a Random value comes back
// unchanged after backspace.
void QXCalculator::replayConstant(int32_t calculatorKey, const QString &constant)
{
    m_inputOfBackspace = true;
    operateByKey(calculatorKey, constant);
    m_inputOfBackspace = false;
}

// MARK: - Numbers

void QXCalculator::showExpressionAndResultForBase()
{
    // While typing, the result shows the typed operand itself; if it cannot be evaluated, "Error"
    // is shown and the value becomes 0.
    m_currentExpressionText = QXExpression::formatToLocalNumberMaxLength(m_inputText, true, m_maxInputLength);
    if (const std::optional<double> value = getCurrentResult(m_currentExpressionText)) {
        m_currentResult = *value;
        showResult(m_currentExpressionText);
    } else {
        m_currentResult = 0;
        showResult(kError);
    }
    showExpression(mergeAllExpressionWithCurrentExpression());
}

// A digit after equals starts a new number instead of extending the result.
void QXCalculator::operateNumberByKey(int32_t calculatorKey)
{
    if (!passesErrorGuard())
        return;
    // m_lastInputType is reset to kOtherInput for every digit, which ends both "after operator"
    // and "after equals" handling.
    if (m_lastInputType == kEqualInput)
        m_inputText = kZero;
    m_lastInputType = kOtherInput;
    m_appendedNumberToStore = false;

    // A constant operand is replaced, not extended: 3.14 followed by 5 gives 5.
    if (m_ewExpressionStore.lastExpressionIsConstant()) {
        m_currentResult = 0;
        m_currentExpressionText = kZero;
        m_ewExpressionStore.removeLastConstant();
    }
    // After a function operand, "∞" or a result with an exponent, a digit starts a new operand.
    if (!QXExpression::containSpecifiedStringOnly(m_currentExpressionText, 1)) {
        m_currentResult = 0;
        m_inputText = kZero;
        m_currentExpressionText = kZero;
        m_ewExpressionStore.removeToAllExpressionTextLocate(m_allExpressionText);
    }
    // Digits beyond the limit are dropped after the resets above have run.
    if (m_inputText.size() >= m_maxInputLength)
        return;

    // The digit is the key's offset from Digit0, so Digit7 gives "7".
    const QString digit = QString::number(calculatorKey - code(Key::Digit0));
    // "0" + 5 gives "5", "-0" + 5 gives "-5", and "12" + 3 gives "123".
    if (m_inputText == kZero)
        m_inputText = digit;
    else if (m_inputText == u"-0")
        m_inputText = u'-' + digit;
    else
        m_inputText += digit;

    showExpressionAndResultForBase();
    report(calculatorKey);
}

// A point counts as typing, so it also ends any bracket state and lets the number be saved again
// later.
void QXCalculator::operatePoint()
{
    if (!passesErrorGuard())
        return;
    m_lastInputType = kOtherInput;
    m_hadInputBracket = false;
    m_appendedNumberToStore = false;
    // Room must remain for a digit after the point.
    if (m_inputText.size() >= m_maxInputLength - 1 || m_inputText.contains(u'.'))
        return;
    // A point on a fresh "0" drops entries back to the current expression position, as the operand
    // starts over.
    if (m_inputText == kZero)
        m_ewExpressionStore.removeToAllExpressionTextLocate(m_allExpressionText);
    m_inputText += u'.';
    showExpressionAndResultForBase();
    report(code(Key::Point));
}

// MARK: - Operators and equals

void QXCalculator::showExpressionAndResultForOperator(std::optional<double> value)
{
    // Shows the running value, then the left text with its pending "(", and resets the typed input
    // so the next digit starts a new number.
    if (value) {
        m_currentResult = *value;
        showResult(formatCalculateResult(*value));
    } else {
        m_currentResult = 0;
        showResult(kError);
    }
    m_allExpressionText = QXCalculatorUtility::formatMinusZero(m_allExpressionText);
    showExpression(m_allExpressionText + repeated(QStringLiteral("("), m_CurCountOfLeftBracket));
    m_inputText = kZero;
}

// The typed number is saved first, so backspace after the operator can return to it.
void QXCalculator::operateOperatorByKey(int32_t calculatorKey)
{
    if (!passesErrorGuard())
        return;
    // Saved before the operator text changes, so the snapshot holds the number as typed.
    saveExpressionForNumberToStore();

    switch (Key(calculatorKey)) {
    case Key::Add:
        m_lastOperator = QStringLiteral(" + ");
        break;
    case Key::Subtract:
        m_lastOperator = QStringLiteral(" - ");
        break;
    case Key::Multiply:
        m_lastOperator = QStringLiteral(" × ");
        break;
    default:
        m_lastOperator = QStringLiteral(" ÷ ");
        break;
    }

    // Addition and subtraction show the value of the whole expression; multiplication and division only the
    // last operand, as precedence is the evaluator's business.
    std::optional<double> value;
    // Example: 5 then + merges to "5", shows 5, leaves "5 + "; then 3 and × merges "5 + 3", shows
    // only 3, and leaves "5 + 3 × ".
    if (m_lastInputType != kOperatorInput) {
        removeLastDecimalSeparator();
        m_allExpressionText = mergeAllExpressionWithCurrentExpression();
        value = isPlusOrMinus(m_lastOperator) ? getAllResult(m_allExpressionText)
                                              : getCurrentResult(m_currentExpressionText);
        m_allExpressionText += m_lastOperator;
        m_CurCountOfLeftBracket = 0;
        m_CurCountOfRightBracket = 0;
    } else {
        // The new operator replaces the one just typed.
        m_allExpressionText.chop(3);
        // For + and − the value is that of the expression without the replaced operator, as if the
        // old one had never been typed.
        const QString withoutOperator = m_allExpressionText;
        m_allExpressionText += m_lastOperator;
        value
            = isPlusOrMinus(m_lastOperator) ? getAllResult(withoutOperator) : getCurrentResult(m_currentExpressionText);
        // The previous operator's entry goes, so the snapshot saved below is the only one for this
        // operator.
        m_ewExpressionStore.removeLastkey();
    }
    showExpressionAndResultForOperator(value);

    // Pending power or root is closed by the merge above, so none is left waiting.
    m_lastInputType = kOperatorInput;
    m_lastInputTypeOfScienceForMore = kNoFunction;
    saveExpressionToStore(int64_t(KeyClass::Operator), calculatorKey);
    report(calculatorKey);
}

// The delegate receives the full expression with " =" and the formatted result, only when
// evaluation succeeded; the left text is then emptied, so a following operator starts from the
// result alone.
void QXCalculator::showExpressionAndResultForEquality(std::optional<double> value)
{
    // Example: "5 + 3" becomes "5 + 3 =" and shows 8, with "8" as the typed input.
    m_allExpressionText += QStringLiteral(" =");
    QString text;
    if (value) {
        text = formatCalculateResult(*value);
        showResult(text);
        // A plain result can be typed on (a point continues it, backspace edits it). One with an exponent, or
        // "∞", cannot: a point or backspace would edit the exponent ("1e78.", "2.5e"), so typing starts afresh.
        m_inputText = QXExpression::containSpecifiedStringOnly(text, 0)
            ? QXExpression::formatDecimalSeparatorAndGroupingSeparator(text)
            : kZero;
        m_currentExpressionText = text;
    } else {
        text = kError;
        showResult(kError);
        m_inputText = kZero;
        m_currentExpressionText = kZero;
    }
    showExpression(QXCalculatorUtility::formatMinusZero(m_allExpressionText));
    // An error is shown but never reported to the delegate as a finished calculation.
    if (text != kError && m_delegate)
        m_delegate->calculatorEquality(*this, m_allExpressionText, text);
    m_allExpressionText.clear();
}

// Three paths: a normal equals merges the operand, equals again repeats the last operation, and
// equals after an operator reuses the running value.
void QXCalculator::operateEqual()
{
    // Example of repetition: after "5 + 3 =" shows 8, m_currentResult is still 3 from typing, so
    // equals again evaluates "8 + 3" and shows 11.
    if (m_lastInputType != kOperatorInput) {
        removeLastDecimalSeparator();
        // A first equals, or one with no operator typed yet, evaluates the merged expression as it
        // stands.
        if (m_lastOperator.isEmpty() || m_lastInputType != kEqualInput) {
            m_allExpressionText = mergeAllExpressionWithCurrentExpression();
        } else {
            // Equals again on a result repeats the last operation with the last operand, which equals leaves
            // in currentResult. The operand is written in local form, as the rest of the expression is.
            const QString shown = m_delegate ? m_delegate->resultForCalculator() : kZero;
            const QString operand
                = QXExpression::formatToLocalNumberMaxLength(QXExpression::defaultText(m_currentResult), false, 24);
            m_allExpressionText = (shown == kError ? kZero : shown) + m_lastOperator + operand;
        }
        m_lastInputType = kEqualInput;
    } else {
        // Equals right after an operator takes the running result as the second operand: 5 + = is 5 + 5.
        m_lastInputType = kEqualInput;
        // With × the running value is the last operand: 2 + 3 × = evaluates "2 + 3 × 3".
        m_currentExpressionText = QXExpression::formatToLocalNumberMaxLength(
            QXExpression::defaultText(m_currentResult), true, m_maxInputLength);
        m_allExpressionText = mergeAllExpressionWithCurrentExpression();
    }
    m_allExpressionText = QXCalculatorUtility::addRightBracket(m_allExpressionText);
    m_lastInputTypeOfScienceForMore = kNoFunction;
    m_hadInputBracket = false;
    m_appendedNumberToStore = false;

    showExpressionAndResultForEquality(getAllResult(m_allExpressionText));

    // After equals nothing of the finished expression can be stepped back into; a later backspace
    // sees an empty store and the " =" ending and clears instead.
    m_AllCountOfLeftBracket = 0;
    m_CurCountOfLeftBracket = 0;
    m_AllCountOfRightBracket = 0;
    m_CurCountOfRightBracket = 0;
    m_ewExpressionStore.removeAll();
    report(code(Key::Equal));
}

// MARK: - Clear and sign

void QXCalculator::showExpressionAndResultForClear(bool all)
{
    // Clear entry keeps the left text and shows it with a zero operand; all clear also forgets the
    // operator used by repeated equals and the running value.
    m_currentExpressionText = kZero;
    if (all) {
        m_lastInputTypeOfScienceForMore = kNoFunction;
        m_lastOperator.clear();
        m_allExpressionText.clear();
        m_currentResult = 0;
    }
    showResult(kZero);
    showExpression(m_allExpressionText.isEmpty() ? QString() : mergeAllExpressionWithCurrentExpression());
}

// Clear entry leaves the left text and a pending two-operand key, so the key still waits for its
// second operand; memory is kept by both clears.
void QXCalculator::operateClearByKey(int32_t calculatorKey)
{
    if (m_lastInputType != kScienceForMoreInput)
        m_lastInputType = kOtherInput;
    m_hadInputBracket = false;
    m_inputText = kZero;
    // Entries back to the current expression position are dropped, as the operand they built is
    // gone.
    if (calculatorKey == code(Key::ClearEntry)) {
        showExpressionAndResultForClear(false);
        m_ewExpressionStore.removeToAllExpressionTextLocate(m_allExpressionText);
    } else {
        m_lastInputType = kOtherInput;
        showExpressionAndResultForClear(true);
        // All clear also resets every bracket counter and empties the store.
        m_AllCountOfLeftBracket = 0;
        m_CurCountOfLeftBracket = 0;
        m_AllCountOfRightBracket = 0;
        m_CurCountOfRightBracket = 0;
        m_ewExpressionStore.removeAll();
    }
    report(calculatorKey);
}

// The result shows the signed value in local form; a plain operand also becomes the typed input,
// so digits continue it.
void QXCalculator::showExpressionAndResultForPositiveAndNegative(std::optional<double> value)
{
    if (value) {
        m_currentResult = *value;
        showResult(
            QXExpression::formatToLocalNumberMaxLength(QXExpression::defaultText(*value), false, m_maxOutputLength));
    } else {
        m_currentResult = 0;
        showResult(kError);
    }
    // Typing continues the signed number as typed: "-0" then 5 gives "-5", and "0.0000001" keeps its digits
    // rather than turning into the exponent form of its value.
    if (QXExpression::containSpecifiedStringOnly(m_currentExpressionText, 0))
        m_inputText = QXExpression::formatDecimalSeparatorAndGroupingSeparator(m_currentExpressionText);
    showExpression(mergeAllExpressionWithCurrentExpression());
}

// Toggles a leading "-" on the operand: "12" gives "-12" and back.
void QXCalculator::operatePositiveAndNegative()
{
    if (!passesErrorGuard())
        return;
    m_hadInputBracket = false;
    // After an operator the operand is a fresh "0", so ± gives "-0" and a following 5 gives "-5".
    if (m_lastInputType == kOperatorInput)
        m_currentExpressionText = kZero;
    if (m_lastInputTypeOfScienceForMore != kNoFunction && m_inputText == kZero)
        m_currentExpressionText = kZero;

    // The sign works on the text, so it also applies to a bracketed or function operand such as
    // "(2)^(3)".
    if (m_currentExpressionText.startsWith(u'-'))
        m_currentExpressionText.remove(0, 1);
    else
        m_currentExpressionText.prepend(u'-');

    showExpressionAndResultForPositiveAndNegative(getCurrentResult(m_currentExpressionText));
    m_lastInputType = kOtherInput;

    // A sign on a bracketed or function operand is an input of its own that backspace can undo.
    if (!QXExpression::containSpecifiedStringOnly(m_currentExpressionText, 0)) {
        // Removing the sign drops the saved sign entry instead of adding one, so alternating
        // presses do not pile up entries.
        if (!m_currentExpressionText.startsWith(u'-'))
            m_ewExpressionStore.removeLastPositiveAndNegative();
        else
            saveExpressionToStore(int64_t(KeyClass::PositiveAndNegative), code(Key::PositiveAndNegative));
    }
    // After a constant the typed input stays "0", so a digit replaces the signed constant.
    if (m_ewExpressionStore.lastExpressionIsConstant())
        m_inputText = kZero;
    report(code(Key::PositiveAndNegative));
}

// MARK: - Constants, memory, function keys

void QXCalculator::operateByKey(int32_t calculatorKey, const QString &constant)
{
    // Any constant: the operand and result show the value in local form, and the typed input stays
    // "0" so a digit replaces it.
    if (!passesErrorGuard())
        return;
    m_hadInputBracket = false;
    m_appendedNumberToStore = false;

    // The value is parsed from engine form, so a local separator or grouping does not change it.
    const QString value = QXExpression::formatDecimalSeparatorAndGroupingSeparator(constant);
    m_currentResult = QXExpression::doubleValue(value);
    m_currentExpressionText = QXExpression::formatToLocalNumberMaxLength(value, true, m_maxInputLength);
    m_inputText = kZero;
    showResult(m_currentExpressionText);
    showExpression(mergeAllExpressionWithCurrentExpression());

    // The last input kind is left as kScienceForMoreInput when a two-operand key came just before.
    if (m_lastInputType != kScienceForMoreInput)
        m_lastInputType = kOtherInput;
    report(calculatorKey);
    // Reported before it is saved; the save drops an earlier constant so only one stays on the
    // stack.
    saveExpressionForConstantToStore(calculatorKey);
}

void QXCalculator::operateMemeryByKey(int32_t calculatorKey)
{
    // Memory starts unset; MR does nothing until M+ or M− has set it.
    switch (Key(calculatorKey)) {
    case Key::MemoryAdd:
    case Key::MemorySubtract: {
        // Never replayed, so the guard does not look at a replay.
        if (isResultError()) {
            if (m_delegate)
                m_delegate->operateWhenCalculateResultIsError(*this);
            return;
        }
        // M+ and M− use the shown result parsed from its local form; an unset memory counts as 0,
        // so M− on a shown 4 makes −4.
        const QString shown = m_delegate ? m_delegate->resultForCalculator() : kZero;
        const double value = QXExpression::doubleValue(QXExpression::formatDecimalSeparatorAndGroupingSeparator(shown));
        const double memory = m_memResult.value_or(0.0);
        m_memResult = calculatorKey == code(Key::MemoryAdd) ? memory + value : memory - value;
        report(calculatorKey);
        break;
    }
    // Recall enters the memory like any constant, with large values in exponent form via
    // constantText.
    case Key::MemoryRecall:
        if (m_memResult)
            operateByKey(calculatorKey, constantText(*m_memResult));
        break;
    // MemoryClear unsets the memory rather than setting it to 0, so MR is ignored afterwards.
    default:
        m_memResult.reset();
        report(calculatorKey);
        break;
    }
}

void QXCalculator::operateFunctionByKey(int32_t calculatorKey)
{
    switch (Key(calculatorKey)) {
    // The angle mode lives in the utility and applies to later trigonometric evaluations, not to
    // the shown result.
    case Key::AngleToggle:
        m_calculatorUtility.changeAngleMeasurementMode();
        report(calculatorKey);
        break;
    // The host function key changes no state; only the delegate learns of it.
    case Key::HostFunction:
        report(calculatorKey);
        break;
    case Key::Random: {
        if (!passesErrorGuard())
            return;
        // Example: a draw of 2147483648 gives about 0.5; 0 gives 0 and 4294967295 gives 1.
        const double value = double(m_randomSource()) / 4294967295.0;
        operateByKey(calculatorKey, constantText(value));
        break;
    }
    case Key::Pi:
    case Key::Euler: {
        if (!passesErrorGuard())
            return;
        // Both constants are obtained by evaluating an expression; if that fails nothing is
        // entered and nothing reported.
        const QString name = calculatorKey == code(Key::Pi) ? QStringLiteral("π") : QStringLiteral("e()");
        if (const std::optional<double> value = m_calculatorUtility.calculate(name))
            operateByKey(calculatorKey, constantText(*value));
        break;
    }
    default:
        break;
    }
}

// MARK: - Backspace

void QXCalculator::operateBackspace()
{
    // Backspace ends "after operator" and bracket handling, whatever it removes.
    m_lastInputType = kOtherInput;
    m_hadInputBracket = false;

    // Nothing typed and nothing saved: only a finished result ending in " =" is cleared; otherwise
    // backspace does nothing.
    if (m_inputText == kZero && m_ewExpressionStore.count() == 0) {
        // On a final result of 0 or "Error", backspace clears.
        if (m_delegate && m_delegate->expressionForCalculator().endsWith(QStringLiteral(" =")))
            operateClearByKey(code(Key::ClearEntry));
        return;
    }
    // Typed digits are edited directly unless a closing bracket was the last saved input.
    if (m_inputText != kZero && !m_ewExpressionStore.lastExpressionIsRightBracket()) {
        // Edit the number itself.
        const qsizetype minimum = m_inputText.startsWith(u'-') ? 2 : 1;
        // Example: "-5" has minimum 2, so with saved entries the state is rebuilt from the store
        // rather than left as "-".
        if (m_inputText.size() == minimum && m_ewExpressionStore.count() > 0) {
            showExpressionAndResultForBackSpace(0);
            return;
        }
        // "123" becomes "12"; a single digit with nothing saved becomes "0".
        if (m_inputText.size() > minimum)
            m_inputText.chop(1);
        else
            m_inputText = kZero;
        showExpressionAndResultForBase();
        return;
    }
    // With nothing typed the last saved input goes; with digits after a closing bracket, the
    // bracket goes.
    showExpressionAndResultForBackSpace(m_inputText == kZero ? 2 : 1);
}

// Rebuilds the display by restoring the snapshot before the last input and pressing that input's
// key again, so the store and both texts stay in step.
void QXCalculator::showExpressionAndResultForBackSpace(int mode)
{
    // Mode 0: the last digit of a number goes; mode 1: a closing bracket after a number goes; mode 2: the
    // last saved input goes.
    if (mode == 1 || mode == 2)
        m_ewExpressionStore.removeLastkey();
    else
        m_appendedNumberToStore = true;

    // Copy: the stack changes below.
    const std::optional<QXExpressionKey> last = m_ewExpressionStore.getLastExpression()
        ? std::optional(*m_ewExpressionStore.getLastExpression())
        : std::nullopt;
    // Defaults used when the store is empty: no class and the zero key.
    int64_t keyClass = 0;
    int32_t calculatorKey = code(Key::Digit0);
    QString constant;
    QString number;
    if (last) {
        keyClass = last->key;
        calculatorKey = last->calculateKey;
        constant = last->currentExpressionText;
        // A saved number is replayed by re-typing its last character, so the restored input is its
        // text minus that character: "12" gives "1", then Digit2 gives "12".
        if (keyClass == int64_t(KeyClass::Number)) {
            // "-" after chopping becomes "-0" and an empty text "0", so a replayed digit still
            // produces the saved number.
            number = last->inputText.chopped(last->inputText.isEmpty() ? 0 : 1);
            if (number.isEmpty())
                number = kZero;
            else if (number == u"-")
                number = QStringLiteral("-0");
        }
    }

    // A closing bracket after a number goes: the state before it returns and the typed number is
    // re-typed by its last character.
    if (mode == 1 && !m_inputText.isEmpty()) {
        const QString typed = m_inputText;
        if (last)
            restoreExpressionFromStore(*last);
        else
            initTempVariable();
        // Example: typed "12" leaves "1" here and the replay types 2.
        m_inputText = typed.chopped(1);
        clickSpecifiedButton(int64_t(KeyClass::Number), codeOfCharacter(typed.back()));
        return;
    }

    // The entry being rebuilt is removed, as the replay saves it again.
    if (last)
        m_ewExpressionStore.removeLastkey();
    else
        constant.clear();

    // With no earlier entry the state starts from scratch before replaying.
    const QXExpressionKey *previous = m_ewExpressionStore.getLastExpression();
    if (!previous) {
        initTempVariable();
        // Replays of non-number classes go through their own handler; a number is restored as text
        // and its last key typed again.
        if (number.isEmpty() && keyClass == int64_t(KeyClass::Constant)) {
            replayConstant(calculatorKey, constant);
        } else if (number.isEmpty() && keyClass == int64_t(KeyClass::Number)) {
            clickSpecifiedButton(int64_t(KeyClass::Number), code(Key::Digit0));
        } else if (number.isEmpty()) {
            clickSpecifiedButton(keyClass, calculatorKey);
        } else {
            m_inputText = number;
            clickSpecifiedButton(int64_t(KeyClass::Number), calculatorKey);
        }
        return;
    }
    // Restores the state before the entry, then presses the entry's key so it is shown and saved
    // again.
    restoreExpressionFromStore(*previous);
    if (keyClass == int64_t(KeyClass::Constant)) {
        replayConstant(calculatorKey, constant);
        return;
    }
    // For a saved number the restored typed text replaces the snapshot's, ready for the last
    // digit.
    if (!number.isEmpty())
        m_inputText = number;
    clickSpecifiedButton(keyClass, calculatorKey);
}

// MARK: - Scientific keys and brackets

void QXCalculator::showExpressionAndResultForScienceForOne(bool wholeExpression)
{
    // Percent evaluates the merged expression, other functions only the operand; the typed input
    // is reset, so the next digit starts a new operand.
    const std::optional<double> value = wholeExpression ? getAllResult(mergeAllExpressionWithCurrentExpression())
                                                        : getCurrentResult(m_currentExpressionText);
    // An evaluation failure leaves 0 as the running value and shows "Error".
    m_currentResult = value.value_or(0.0);
    m_inputText = kZero;
    showResult(value ? formatCalculateResult(*value) : kError);
    showExpression(mergeAllExpressionWithCurrentExpression());
}

// Wraps the current operand in one function. Example: 9 then square gives "(9)^(2)", reciprocal
// "(1/(9))", square root "(2)√(9)".
void QXCalculator::operateScienceForOneByKey(int32_t calculatorKey)
{
    if (!passesErrorGuard())
        return;
    // The number is saved first, so backspace can return to it before the function.
    saveExpressionForNumberToStore();

    // An operand already bracketed, such as "(9)" from typed brackets, is used as it is; otherwise
    // it is wrapped once.
    const bool grouped = adjustCurrentExpression();
    const QString format = grouped ? QStringLiteral("%@") : QStringLiteral("(%@)");
    const QString operand = grouped ? m_currentExpressionText : u'(' + m_currentExpressionText + u')';
    bool wholeExpression = false;
    switch (Key(calculatorKey)) {
    case Key::Square:
        m_currentExpressionText = operand + QStringLiteral("^(2)");
        break;
    case Key::Cube:
        m_currentExpressionText = operand + QStringLiteral("^(3)");
        break;
    case Key::Factorial:
        m_currentExpressionText = operand + u'!';
        break;
    case Key::Percent:
        // Percent of the left operand of an addition: only the whole expression knows it.
        m_currentExpressionText = operand + u'%';
        wholeExpression = true;
        break;
    case Key::Reciprocal:
        m_currentExpressionText = QStringLiteral("(1/") + operand + u')';
        break;
    case Key::SquareRoot:
        m_currentExpressionText = QStringLiteral("(2)√") + operand;
        break;
    case Key::CubeRoot:
        m_currentExpressionText = QStringLiteral("(3)√") + operand;
        break;
    case Key::TenToThePowerX:
        m_currentExpressionText = QStringLiteral("(10)^") + operand;
        break;
    case Key::TwoToThePowerX:
        m_currentExpressionText = QStringLiteral("(2)^") + operand;
        break;
    // Named functions are written by the utility with "%@" or "(%@)"; an empty result leaves the
    // operand unchanged.
    default: {
        const QString named = QXCalculatorUtility::changeExpressionForTrigonometricFunction(
            m_currentExpressionText, calculatorKey, format);
        if (!named.isEmpty())
            m_currentExpressionText = named;
        break;
    }
    }
    // The operand now includes any pending power or root, folded by adjustCurrentExpression.
    m_lastInputType = kOtherInput;
    m_lastInputTypeOfScienceForMore = kNoFunction;
    showExpressionAndResultForScienceForOne(wholeExpression);
    report(calculatorKey);
    // Saved after the report, so the snapshot holds the function's result text.
    saveExpressionToStore(int64_t(KeyClass::ScienceForOne), calculatorKey);
}

// Moves the operand into the left text as the first operand of a power, root or exponent, leaving
// the second to be typed.
void QXCalculator::showExpressionAndResultForScienceForMore(const QString &sign, int64_t functionType)
{
    const bool grouped = adjustCurrentExpression();
    QString operand = grouped ? m_currentExpressionText : u'(' + m_currentExpressionText + u')';
    const bool root = functionType == kRootFunction;

    // What follows the last blank of the expression belongs to the first operand.
    const qsizetype blank = m_allExpressionText.lastIndexOf(u' ');
    // Text after the last blank of the left text is part of the first operand.
    const QString tail = blank >= 0 ? m_allExpressionText.mid(blank + 1) : m_allExpressionText;
    // A root keeps the radicand before the later degree, so its sign goes in front: 8 gives
    // "√(8)", while 2 with x^y gives "(2)^".
    operand = root ? operand + tail : tail + operand;
    // With no blank the index is −1 and truncate(0) empties the left text.
    m_allExpressionText.truncate(blank + 1);
    m_allExpressionText += root ? sign + operand : operand + sign;

    m_inputText = kZero;
    // The result shows the first operand's value, for example 2 after 2 x^y.
    if (const std::optional<double> value = getCurrentResult(m_currentExpressionText)) {
        m_currentResult = *value;
        showResult(formatCalculateResult(*value));
    } else {
        m_currentResult = 0;
        showResult(kError);
    }
    // Pending left brackets are placed before the operand group, not after the sign.
    showExpression(insertBracket(m_allExpressionText));
    // Set last, so the merge and fold steps see the pending key only once it is in the left text.
    m_lastInputTypeOfScienceForMore = functionType;
}

// Backspace undoes the previous two-operand key, so x^y then root leaves only the root.
void QXCalculator::operateScienceForMoreByKey(int32_t calculatorKey)
{
    if (!passesErrorGuard())
        return;
    // A second two-operand key right after the first replaces it.
    if (m_lastInputType == kScienceForMoreInput)
        operateBackspace();
    // The typed number is saved before the key, so it stays recoverable.
    saveExpressionForNumberToStore();
    switch (Key(calculatorKey)) {
    case Key::PowerXY:
        showExpressionAndResultForScienceForMore(QStringLiteral("^"), kPowerFunction);
        break;
    case Key::RootYX:
        showExpressionAndResultForScienceForMore(kRoot, kRootFunction);
        break;
    default:
        showExpressionAndResultForScienceForMore(QStringLiteral("EE"), kExponentFunction);
        break;
    }
    // Marks the key as last input, so an immediate second two-operand key replaces it.
    m_lastInputType = kScienceForMoreInput;
    report(calculatorKey);
    saveExpressionToStore(int64_t(KeyClass::ScienceForMore), calculatorKey);
}

// A left bracket is always accepted and counted in both counters.
void QXCalculator::operateBracketByKey(int32_t calculatorKey)
{
    if (!passesErrorGuard())
        return;
    // m_hadInputBracket makes the merge skip the leftover "0" operand until something is typed.
    if (calculatorKey == code(Key::LeftBracket)) {
        m_hadInputBracket = true;
        ++m_AllCountOfLeftBracket;
        ++m_CurCountOfLeftBracket;
    } else {
        // A closing bracket needs an open partner.
        if (m_AllCountOfRightBracket >= m_AllCountOfLeftBracket)
            return;
        // Example: "(", "(", ")", ")", ")" accepts two closing brackets; the third changes
        // nothing, saves no entry and reports nothing.
        ++m_AllCountOfRightBracket;
        ++m_CurCountOfRightBracket;
    }
    // Shown immediately, with the new bracket placed by the merge.
    showExpression(mergeAllExpressionWithCurrentExpression());
    saveExpressionToStore(int64_t(KeyClass::Bracket), calculatorKey);
    report(calculatorKey);
}
