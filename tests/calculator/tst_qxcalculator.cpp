// The calculator state machine, driven by readable key sequences the way the keyboard drives it: limits 13 and
// 13, degrees. Runs in en_US, de_DE, de_CH (grouping "’") and ar_EG (Arabic-Indic digits).
#include "QXCalculator.h"
#include "QXCalculatorDisplay.h"
#include "QXCalculatorEnum.h"
#include "QXExpression.h"

#include <QTest>

namespace
{

/// A calculator with a plain-text host, set up as the keyboard sets it up.
struct Keyboard {
    Keyboard()
    {
        // The delegate is set before any other call so that every later display update and key
        // report reaches the plain-text host.
        calculator.setDelegate(&display);
        // False keeps trigonometry in degrees, so "90 sin" gives 1; the "Rad" key switches to
        // radians, as the rows "sine in degrees" and "sine in radians" show.
        calculator.setAngleMeasurementMode(false);
        // Both limits are 13, the same as the keyboard's. The rows "14th digit ignored" and
        // "result cut to 13" depend on this value.
        calculator.setMaxInputLength(13);
        calculator.setMaxOutputLength(13);
    }

    /// Presses a sequence of key names ("12 + 3 ="); false when a name is unknown.
    [[nodiscard]] bool press(const QString &sequence)
    {
        // The whole sequence is parsed before any key is pressed. An unknown name then presses
        // nothing, so the calculator never sees part of a sequence.
        const auto keys = QXCalculatorKeys::parseSequence(sequence);
        if (!keys)
            return false;
        for (const int32_t key : *keys)
            calculator.operateByKey(key);
        return true;
    }

    // The display is declared before the calculator, so it is built first and destroyed last. The
    // calculator's delegate pointer therefore never outlives its host.
    QXCalculatorDisplay display;
    QXCalculator calculator;
};

// Turns an enum key into the int32_t that operateByKey takes and that the display records in
// reportedKeys, so the two can be compared.
int32_t code(QXCalculatorEnum key)
{
    return int32_t(key);
}

} // namespace

class TestQXCalculator : public QObject
{
    Q_OBJECT

private slots:
    // The locale set through QXExpression is global. Resetting it after every test function stops
    // a de_DE or ar_EG row from affecting the next test.
    void cleanup() { QXExpression::setLocale(QStringLiteral("en_US")); }

    void keySequences_data();
    void keySequences();
    void errorRefusesGuardedKeysAndTellsTheHost();
    void equalityIsReportedWithTheExpression();
    void keysOutsideTheTableAreIgnored();
    void numberBeyondTheLimitIsNotReported();
    void operatorReplacementKeepsOneState();
    void equalsAndAllClearEmptyTheSavedStates();
    void randomKeyEntersAConstant();
    void hostConstantAndLoadValue();
    void loadValueOfAResultWithAnExponent();
    void memoryOutlivesClearsAndErrors();
    void angleToggleWorksInError();
    void backspaceReplaysUntilEmpty();
};

// Each row gives a locale, the keys pressed, and the expected expression line and result line
// after the last key.
void TestQXCalculator::keySequences_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("result");

    // Numbers.
    QTest::newRow("0 0 keeps 0") << "en_US"
                                 << "0 0"
                                 << "0"
                                 << "0";
    QTest::newRow("sign on 0 then 5") << "en_US" << QStringLiteral("0 ± 5") << "-5"
                                      << "-5";
    QTest::newRow("14th digit ignored") << "en_US"
                                        << "12345678901234"
                                        << "1,234,567,890,123"
                                        << "1,234,567,890,123";
    // Twelve digits plus a point make 13 characters, leaving no room for a digit after the point.
    // The point is therefore refused and the number stays as typed.
    QTest::newRow("point refused at 12 characters") << "en_US"
                                                    << "123456789012 ."
                                                    << "123,456,789,012"
                                                    << "123,456,789,012";
    QTest::newRow("second point ignored") << "en_US"
                                          << "1 . 5 . 2"
                                          << "1.52"
                                          << "1.52";
    QTest::newRow("typed trailing zeros stay") << "en_US"
                                               << "2 . 5 0"
                                               << "2.50"
                                               << "2.50";
    QTest::newRow("typed point de") << "de_DE"
                                    << "7 ."
                                    << "7,"
                                    << "7,";
    QTest::newRow("grouping while typing de_CH")
        << "de_CH"
        << "1234567" << QStringLiteral("1’234’567") << QStringLiteral("1’234’567");
    QTest::newRow("Arabic-Indic digits while typing") << "ar_EG"
                                                      << "12 . 5" << QStringLiteral("١٢٫٥") << QStringLiteral("١٢٫٥");
    QTest::newRow("signed small number keeps its digits")
        << "en_US" << QStringLiteral("0 . 0000001 ± 5") << "-0.00000015"
        << "-0.00000015";

    // Operators and equals.
    QTest::newRow("2 + 3 × shows the last operand")
        << "en_US" << QStringLiteral("2 + 3 ×") << QStringLiteral("2 + 3 × ") << "3";
    QTest::newRow("2 + 3 + shows the sum") << "en_US"
                                           << "2 + 3 +"
                                           << "2 + 3 + "
                                           << "5";
    QTest::newRow("operator replaced") << "en_US" << QStringLiteral("2 + ×") << QStringLiteral("2 × ") << "2";
    QTest::newRow("precedence is the engine's")
        << "en_US" << QStringLiteral("12 + 3 × 4 =") << QStringLiteral("12 + 3 × 4 =") << "24";
    QTest::newRow("2 + 3 =") << "en_US"
                             << "2 + 3 ="
                             << "2 + 3 ="
                             << "5";
    // A second "=" repeats the last operation on the result: 2 + 3 = 5, then 5 + 3 = 8. The
    // expression line shows the repeated step.
    QTest::newRow("equals repeats the operation") << "en_US"
                                                  << "2 + 3 = ="
                                                  << "5 + 3 ="
                                                  << "8";
    // With no right operand, "=" reuses the left one: 5 + 5 = 10.
    QTest::newRow("equals after an operator") << "en_US"
                                              << "5 + ="
                                              << "5 + 5 ="
                                              << "10";
    QTest::newRow("operator continues from a result")
        << "en_US" << QStringLiteral("2 + 3 = × 2 =") << QStringLiteral("5 × 2 =") << "10";
    QTest::newRow("digit starts a new expression") << "en_US"
                                                   << "2 + 3 = 7"
                                                   << "7"
                                                   << "7";
    QTest::newRow("point continues an integer result") << "en_US"
                                                       << "2 + 3 = . 5"
                                                       << "5.5"
                                                       << "5.5";
    QTest::newRow("trailing point dropped by an operator") << "en_US"
                                                           << "7 . +"
                                                           << "7 + "
                                                           << "7";
    // "0 ±" gives negative zero. An operator writes it back as plain 0 in the expression.
    QTest::newRow("negative zero written as 0") << "en_US" << QStringLiteral("0 ± + 5 =") << "0 + 5 ="
                                                << "5";
    QTest::newRow("sign after an operator")
        << "en_US" << QStringLiteral("5 × ± 3 =") << QStringLiteral("5 × -3 =") << "-15";
    QTest::newRow("divide by zero") << "en_US" << QStringLiteral("8 ÷ 0 =") << QStringLiteral("8 ÷ 0 =")
                                    << QStringLiteral("∞");
    QTest::newRow("typing after ∞") << "en_US" << QStringLiteral("8 ÷ 0 = 1") << "1"
                                    << "1";
    QTest::newRow("sign of ∞") << "en_US" << QStringLiteral("8 ÷ 0 = ±") << QStringLiteral("-∞")
                               << QStringLiteral("-∞");
    // 1 ÷ 3 is cut to 13 characters: "0." plus eleven threes.
    QTest::newRow("result cut to 13") << "en_US" << QStringLiteral("1 ÷ 3 =") << QStringLiteral("1 ÷ 3 =")
                                      << "0.33333333333";
    // 9999999³ is about 9.999997 × 10²⁰, which is longer than 13 characters, so the result is
    // shown in exponent form. The following rows show that a point, a backspace and memory recall
    // each handle such a result differently.
    QTest::newRow("large result in exponent form")
        << "en_US" << QStringLiteral("9999999 × 9999999 × 9999999 =")
        << QStringLiteral("9,999,999 × 9,999,999 × 9,999,999 =") << "9.999997e20";
    QTest::newRow("point after an exponent result starts afresh")
        << "en_US" << QStringLiteral("9999999 × 9999999 × 9999999 = .") << "0."
        << "0.";
    QTest::newRow("backspace on an exponent result clears")
        << "en_US" << QStringLiteral("9999999 × 9999999 × 9999999 = ⌫") << ""
        << "0";
    QTest::newRow("large memory recalled with an exponent")
        << "en_US" << QStringLiteral("9999999 × 9999999 × 9999999 = M+ AC MR") << "9.999997e20"
        << "9.999997e20";
    QTest::newRow("de_DE decimals") << "de_DE" << QStringLiteral("1 . 5 × 2 =") << QStringLiteral("1,5 × 2 =") << "3";
    QTest::newRow("de_DE grouping") << "de_DE"
                                    << "1234 . 5 + 1 ="
                                    << "1.234,5 + 1 ="
                                    << "1.235,5";
    // 1.5 + 0.25 = 1.75, and the repeated "=" adds 0.25 again to give 2, written in de_DE form.
    QTest::newRow("de_DE repeat with a fraction") << "de_DE"
                                                  << "1 . 5 + 0 . 25 = ="
                                                  << "1,75 + 0,25 ="
                                                  << "2";
    QTest::newRow("de_CH product") << "de_CH" << QStringLiteral("1234567 × 1000 =")
                                   << QStringLiteral("1’234’567 × 1’000 =") << QStringLiteral("1’234’567’000");
    QTest::newRow("ar_EG sum") << "ar_EG" << QStringLiteral("12 . 5 × 2 + 1 =") << QStringLiteral("١٢٫٥ × ٢ + ١ =")
                               << QStringLiteral("٢٦");
    QTest::newRow("ar_EG repeat") << "ar_EG"
                                  << "2 + 3 = =" << QStringLiteral("٥ + ٣ =") << QStringLiteral("٨");

    // Clear, backspace, memory, constants.
    QTest::newRow("clear entry keeps the expression") << "en_US"
                                                      << "2 + 3 CE 4 ="
                                                      << "2 + 4 ="
                                                      << "6";
    QTest::newRow("all clear") << "en_US"
                               << "2 + 3 AC"
                               << ""
                               << "0";
    // Backspace undoes one input at a time: first the operand 5, then the operator, then the digit
    // 2 of 12.
    QTest::newRow("backspace erases the operand") << "en_US" << QStringLiteral("12 + 5 ⌫") << "12 + "
                                                  << "12";
    QTest::newRow("second backspace erases the operator") << "en_US" << QStringLiteral("12 + 5 ⌫ ⌫") << "12"
                                                          << "12";
    QTest::newRow("third backspace erases a digit") << "en_US" << QStringLiteral("12 + 5 ⌫ ⌫ ⌫") << "1"
                                                    << "1";
    QTest::newRow("backspace on a zero result clears") << "en_US" << QStringLiteral("5 - 5 = ⌫") << ""
                                                       << "0";
    QTest::newRow("backspace on 0 does nothing") << "en_US" << QStringLiteral("⌫") << ""
                                                 << "0";
    // The operator dropped the trailing point, yet backspace brings back "7.". It restores the
    // state before the operator, not just the operand's digits.
    QTest::newRow("backspace re-types a point") << "en_US" << QStringLiteral("7 . + ⌫") << "7."
                                                << "7.";
    QTest::newRow("backspace of a constant") << "en_US" << QStringLiteral("2 + π ⌫") << "2 + "
                                             << "2";
    QTest::newRow("memory survives all clear") << "en_US"
                                               << "2 M+ AC MR"
                                               << "2"
                                               << "2";
    // M+ stores the number but does not end it, so the next digit extends 5 to 53.
    QTest::newRow("memory keys leave the number being typed") << "en_US"
                                                              << "5 M+ 3"
                                                              << "53"
                                                              << "53";
    QTest::newRow("memory subtract") << "en_US"
                                     << "5 M- AC 3 M- MR"
                                     << "-8"
                                     << "-8";
    // After MC the memory is empty, and MR leaves the 5 on display.
    QTest::newRow("memory clear") << "en_US"
                                  << "5 M+ MC MR"
                                  << "5"
                                  << "5";
    QTest::newRow("memory in de_DE") << "de_DE"
                                     << "1 . 5 M+ M+ AC MR"
                                     << "3"
                                     << "3";
    // π is entered with 13 characters, and the product is shown at the same length.
    QTest::newRow("pi") << "en_US" << QStringLiteral("2 × π =") << QStringLiteral("2 × 3.14159265359 =")
                        << "6.28318530718";
    QTest::newRow("digit replaces a constant") << "en_US" << QStringLiteral("π 7") << "7"
                                               << "7";
    QTest::newRow("ln of e") << "en_US"
                             << "e ln"
                             << "ln(2.71828182846)"
                             << "1";

    // Scientific keys and brackets.
    QTest::newRow("square") << "en_US" << QStringLiteral("5 x²") << "(5)^(2)"
                            << "25";
    QTest::newRow("cube") << "en_US" << QStringLiteral("2 x³") << "(2)^(3)"
                          << "8";
    QTest::newRow("x^y") << "en_US"
                         << "2 x^y 10 ="
                         << "(2)^(10) ="
                         << "1,024";
    QTest::newRow("y-th root") << "en_US" << QStringLiteral("8 y√x 3 =") << QStringLiteral("(3)√(8) =") << "2";
    // After "EE" the result line shows the exponent being typed, 3. Evaluating (next row) gives 5
    // × 10³ = 5,000.
    QTest::newRow("exponent entry shown") << "en_US"
                                          << "5 EE 3"
                                          << "(5)EE(3)"
                                          << "3";
    QTest::newRow("exponent entry evaluated") << "en_US"
                                              << "5 EE 3 ="
                                              << "(5)EE(3) ="
                                              << "5,000";
    QTest::newRow("x^y twice replaces") << "en_US"
                                        << "2 x^y x^y 3 ="
                                        << "(2)^(3) ="
                                        << "8";
    // The power binds before the sum: 1 + 2³ = 9.
    QTest::newRow("power after a sum") << "en_US"
                                       << "1 + 2 x^y 3 ="
                                       << "1 + (2)^(3) ="
                                       << "9";
    // A closing bracket with no open bracket is ignored, so the 5 starts the expression.
    QTest::newRow("closing bracket without an open one") << "en_US"
                                                         << ") 5"
                                                         << "5"
                                                         << "5";
    QTest::newRow("squared bracketed sum") << "en_US" << QStringLiteral("( 2 + 3 ) x²") << "(2 + 3)^(2)"
                                           << "25";
    QTest::newRow("bracketed product") << "en_US" << QStringLiteral("2 × ( 3 + 4 ) =")
                                       << QStringLiteral("2 × (3 + 4) =") << "14";
    // "=" closes the open bracket itself, so the line shows (4) and 12 + 3 × 4 = 24.
    QTest::newRow("equals closes brackets")
        << "en_US" << QStringLiteral("12 + 3 × ( 4 =") << QStringLiteral("12 + 3 × (4) =") << "24";
    // The percent is taken of the left operand: 10 % of 50 is 5, and 50 + 5 = 55.
    QTest::newRow("percent of the left operand") << "en_US"
                                                 << "50 + 10 %"
                                                 << "50 + (10)%"
                                                 << "55";
    QTest::newRow("sine in degrees") << "en_US"
                                     << "90 sin"
                                     << "sin(90)"
                                     << "1";
    QTest::newRow("sine in radians") << "en_US"
                                     << "Rad 90 sin"
                                     << "sin(90)"
                                     << "0.8939966636";
    // The square root is written as a root of degree 2, in the same form as y√x.
    QTest::newRow("square root") << "en_US" << QStringLiteral("9 √") << QStringLiteral("(2)√(9)") << "3";
    // The cube root of 64 is 4, and its square root is 2. Each function wraps the whole previous
    // expression.
    QTest::newRow("nested roots") << "en_US" << QStringLiteral("64 ∛ √") << QStringLiteral("(2)√((3)√(64))") << "2";
    QTest::newRow("reciprocal") << "de_DE"
                                << "4 1/x"
                                << "(1/(4))"
                                << "0,25";
    QTest::newRow("factorial") << "en_US"
                               << "5 x!"
                               << "(5)!"
                               << "120";
    QTest::newRow("ten to the x") << "en_US"
                                  << "3 10^x"
                                  << "(10)^(3)"
                                  << "1,000";
    QTest::newRow("two to the x") << "en_US"
                                  << "10 2^x"
                                  << "(2)^(10)"
                                  << "1,024";
    QTest::newRow("binary logarithm") << "en_US"
                                      << "8 log2"
                                      << "log2(8)"
                                      << "3";
    QTest::newRow("function then operator") << "en_US"
                                            << "8 log2 + 1 ="
                                            << "log2(8) + 1 ="
                                            << "4";
    QTest::newRow("digit after a function starts an operand") << "en_US"
                                                              << "8 log2 5"
                                                              << "5"
                                                              << "5";
    // "±" makes the operand -2 before the root. The root of a negative number gives "Error", not a
    // value.
    QTest::newRow("not a number is an error")
        << "en_US" << QStringLiteral("2 ± √") << QStringLiteral("(2)√(-2)") << "Error";
    // acos(2) lies outside acos's domain, so the result is "Error", and the following digit 5 is
    // refused.
    QTest::newRow("error refuses digits") << "en_US"
                                          << "2 acos 5"
                                          << "acos(2)"
                                          << "Error";
    QTest::newRow("all clear after an error") << "en_US"
                                              << "2 acos AC 5"
                                              << "5"
                                              << "5";
}

// The row's locale is set before the keyboard is built. press is wrapped in QVERIFY so that a
// mistyped key name fails the row instead of silently pressing fewer keys.
void TestQXCalculator::keySequences()
{
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(QString, expression);
    QFETCH(QString, result);
    QXExpression::setLocale(locale);
    Keyboard keyboard;
    QVERIFY(keyboard.press(keys));
    QCOMPARE(keyboard.display.expression, expression);
    QCOMPARE(keyboard.display.result, result);
}

void TestQXCalculator::errorRefusesGuardedKeysAndTellsTheHost()
{
    Keyboard keyboard;
    QVERIFY(keyboard.press("2 acos"));
    QCOMPARE(keyboard.display.result, QStringLiteral("Error"));
    // Clearing the recorded keys means only keys pressed after the error are checked below.
    keyboard.display.reportedKeys.clear();
    // Digit, point, operator, sign, bracket, function, two-operand function, memory add, pi: all refused.
    QVERIFY(keyboard.press(QStringLiteral("5 . + ± ( sin x^y M+ π")));
    // One refusal for each of the nine keys pressed, and none of them is reported as a key.
    QCOMPARE(keyboard.display.refusals, 9);
    QVERIFY(keyboard.display.reportedKeys.isEmpty());
    QCOMPARE(keyboard.display.expression, QStringLiteral("acos(2)"));

    // The error is read back from the host: a host that shows something else is not in error.
    keyboard.display.result = QStringLiteral("7");
    QVERIFY(keyboard.press("5"));
    QCOMPARE(keyboard.display.refusals, 9);
    QCOMPARE(keyboard.display.result, QStringLiteral("5"));
}

void TestQXCalculator::equalityIsReportedWithTheExpression()
{
    Keyboard keyboard;
    QVERIFY(keyboard.press(QStringLiteral("5 + 0 ± =")));
    // The host gets the expression before the negative-zero clean-up, the line shows it after.
    QCOMPARE(keyboard.display.equalities.size(), 1);
    // The host is told of the equality before the negative zero is rewritten, so it sees "-0". The
    // expression line then shows 0.
    QCOMPARE(keyboard.display.equalities.first().expression, QStringLiteral("5 + -0 ="));
    QCOMPARE(keyboard.display.equalities.first().result, QStringLiteral("5"));
    QCOMPARE(keyboard.display.expression, QStringLiteral("5 + 0 ="));
    QVERIFY(keyboard.press(QStringLiteral("AC 2 ± √ =")));
    QCOMPARE(keyboard.display.result, QStringLiteral("Error"));
    // A result of "Error" adds no equality, although the Equal key is still reported.
    QCOMPARE(keyboard.display.equalities.size(), 1);
    QCOMPARE(keyboard.display.reportedKeys.last(), code(QXCalculatorEnum::Equal));
}

void TestQXCalculator::keysOutsideTheTableAreIgnored()
{
    Keyboard keyboard;
    QVERIFY(keyboard.press("12 +"));
    // The codes 0, 60, 61, -1 and 1000 are not in the key table. They change nothing and are not
    // reported.
    for (const int32_t key : {0, 60, 61, -1, 1000})
        keyboard.calculator.operateByKey(key);
    QCOMPARE(keyboard.display.expression, QStringLiteral("12 + "));
    QCOMPARE(keyboard.display.reportedKeys,
        (QList<int> {code(QXCalculatorEnum::Digit1), code(QXCalculatorEnum::Digit2), code(QXCalculatorEnum::Add)}));
}

void TestQXCalculator::numberBeyondTheLimitIsNotReported()
{
    Keyboard keyboard;
    // With a limit of 3, the fourth digit is refused and not reported, so only three keys are
    // recorded.
    keyboard.calculator.setMaxInputLength(3);
    QVERIFY(keyboard.press("1234"));
    QCOMPARE(keyboard.display.result, QStringLiteral("123"));
    QCOMPARE(keyboard.display.reportedKeys.size(), 3);
    // A point needs room for a digit after it.
    QVERIFY(keyboard.press("AC 12 ."));
    QCOMPARE(keyboard.display.result, QStringLiteral("12"));
}

void TestQXCalculator::operatorReplacementKeepsOneState()
{
    Keyboard keyboard;
    QVERIFY(keyboard.press(QStringLiteral("2 + × -")));
    QCOMPARE(keyboard.display.expression, QStringLiteral("2 - "));
    const QXExpressionStore &store = keyboard.calculator.expressionStore();
    // Replacing the operator twice still leaves one number entry and one operator entry. The
    // operator entry holds the last choice, Subtract.
    QCOMPARE(store.count(), 2);
    QCOMPARE(store.indexOf(0)->key, int64_t(QXCalculatorKeyClass::Number));
    QCOMPARE(store.indexOf(1)->key, int64_t(QXCalculatorKeyClass::Operator));
    QCOMPARE(store.indexOf(1)->calculateKey, code(QXCalculatorEnum::Subtract));
}

void TestQXCalculator::equalsAndAllClearEmptyTheSavedStates()
{
    Keyboard keyboard;
    QVERIFY(keyboard.press(QStringLiteral("( 2 + 3 ) × 4")));
    QVERIFY(keyboard.calculator.expressionStore().count() > 0);
    QVERIFY(keyboard.press("="));
    QCOMPARE(keyboard.display.result, QStringLiteral("20"));
    // After "=", the saved states and the bracket count are both back to zero.
    QCOMPARE(keyboard.calculator.expressionStore().count(), 0);
    QCOMPARE(keyboard.calculator.allCountOfLeftBracket(), 0);
    // "+ ( 1" saves states and opens a bracket. AC empties both again.
    QVERIFY(keyboard.press(QStringLiteral("+ ( 1 AC")));
    QCOMPARE(keyboard.calculator.expressionStore().count(), 0);
    QCOMPARE(keyboard.calculator.curCountOfLeftBracket(), 0);
}

void TestQXCalculator::randomKeyEntersAConstant()
{
    Keyboard keyboard;
    // 0x80000000 is 2³¹, and 2³¹ / (2³² − 1) is 0.5000000001164…; rounded to 11 decimals (limit 13
    // minus 2) this gives 0.50000000012.
    keyboard.calculator.setRandomSource([] { return uint32_t(0x80000000); });
    QVERIFY(keyboard.press("Rand"));
    // 2^31 / (2^32 - 1), with maxInputLength - 2 decimals.
    QCOMPARE(keyboard.display.result, QStringLiteral("0.50000000012"));
    keyboard.calculator.setRandomSource([] { return uint32_t(0); });
    QVERIFY(keyboard.press("Rand"));
    QCOMPARE(keyboard.display.result, QStringLiteral("0"));
    // The largest source value maps to exactly 1. Because the sum is complete after "=", the saved
    // states are empty again.
    keyboard.calculator.setRandomSource([] { return uint32_t(0xFFFFFFFF); });
    QVERIFY(keyboard.press("+ Rand ="));
    QCOMPARE(keyboard.display.expression, QStringLiteral("0 + 1 ="));
    QCOMPARE(keyboard.display.result, QStringLiteral("1"));
    QCOMPARE(keyboard.calculator.expressionStore().count(), 0);
}

void TestQXCalculator::hostConstantAndLoadValue()
{
    QXExpression::setLocale(QStringLiteral("de_DE"));
    Keyboard keyboard;
    // loadValue takes the localized text and keeps a plain form with no grouping and a "." decimal
    // point, as inputText shows. Typing 6 then extends that number to 1234.56.
    keyboard.calculator.loadValue(QStringLiteral("1.234,5"));
    QCOMPARE(keyboard.display.expression, QStringLiteral("1.234,5"));
    QCOMPARE(keyboard.calculator.inputText(), QStringLiteral("1234.5"));
    QVERIFY(keyboard.press("6 +"));
    QCOMPARE(keyboard.display.result, QStringLiteral("1.234,56"));

    // A value entered by the host is stored as a constant entry and reported as HostConstant. The
    // sum is 1234.56 + 2.5 = 1237.06.
    keyboard.calculator.operateForConstant(QStringLiteral("2,5"));
    QCOMPARE(keyboard.display.result, QStringLiteral("2,5"));
    QCOMPARE(keyboard.display.reportedKeys.last(), code(QXCalculatorEnum::HostConstant));
    QCOMPARE(keyboard.calculator.expressionStore().getLastExpression()->key, int64_t(QXCalculatorKeyClass::Constant));
    QVERIFY(keyboard.press("="));
    QCOMPARE(keyboard.display.expression, QStringLiteral("1.234,56 + 2,5 ="));
    QCOMPARE(keyboard.display.result, QStringLiteral("1.237,06"));
}

void TestQXCalculator::loadValueOfAResultWithAnExponent()
{
    Keyboard keyboard;
    keyboard.calculator.loadValue(QStringLiteral("1.5e20"));
    QCOMPARE(keyboard.display.expression, QStringLiteral("1.5e20"));
    QVERIFY(keyboard.press("+ 1 ="));
    QCOMPARE(keyboard.display.expression, QStringLiteral("1.5e20 + 1 ="));
    // The added 1 is far below the digits shown for 1.5e20, so the result reads the same as the
    // loaded value.
    QCOMPARE(keyboard.display.result, QStringLiteral("1.5e20"));
    keyboard.calculator.loadValue(QStringLiteral("2.5e-7"));
    // A digit typed after a loaded exponent value starts a new number instead of appending to it.
    QVERIFY(keyboard.press("7"));
    QCOMPARE(keyboard.display.result, QStringLiteral("7"));
}

void TestQXCalculator::memoryOutlivesClearsAndErrors()
{
    Keyboard keyboard;
    // The memory starts empty, not as zero.
    QVERIFY(!keyboard.calculator.memoryValue());
    QVERIFY(keyboard.press("1 . 25 M+ 2 acos"));
    QCOMPARE(keyboard.calculator.memoryValue(), std::optional<double>(1.25));
    // Memory add is refused in error; all clear keeps the memory.
    QVERIFY(keyboard.press("M+ AC MR"));
    QCOMPARE(keyboard.calculator.memoryValue(), std::optional<double>(1.25));
    QCOMPARE(keyboard.display.result, QStringLiteral("1.25"));
    QVERIFY(keyboard.press("MC"));
    QVERIFY(!keyboard.calculator.memoryValue());
}

void TestQXCalculator::angleToggleWorksInError()
{
    Keyboard keyboard;
    QVERIFY(!keyboard.calculator.angleMeasurementMode());
    // The angle toggle still works in error, switching the mode to radians and reporting the key.
    // "Fn" also passes through; neither of them counts as a refusal.
    QVERIFY(keyboard.press("2 acos Rad"));
    QVERIFY(keyboard.calculator.angleMeasurementMode());
    QCOMPARE(keyboard.display.reportedKeys.last(), code(QXCalculatorEnum::AngleToggle));
    QVERIFY(keyboard.press("Fn"));
    QCOMPARE(keyboard.display.reportedKeys.last(), code(QXCalculatorEnum::HostFunction));
    QCOMPARE(keyboard.display.refusals, 0);
}

void TestQXCalculator::backspaceReplaysUntilEmpty()
{
    // Every backspace undoes one input; the lines go back through the states they showed.
    Keyboard keyboard;
    const QStringList keys = {"1", "2", "+", "(", "3", QStringLiteral("×"), "4", ")", QStringLiteral("x²")};
    QStringList expressions;
    for (const QString &key : keys) {
        QVERIFY(keyboard.press(key));
        // The expression line is recorded after each key, so each backspace can be compared with
        // the state it should return to.
        expressions.append(keyboard.display.expression);
    }
    QCOMPARE(expressions.last(), QStringLiteral("12 + (3 × 4)^(2)"));
    QCOMPARE(keyboard.display.result, QStringLiteral("144"));
    // The loop starts at size() - 2 because the last recorded entry is the current state. Each
    // backspace should step back exactly one key.
    for (qsizetype i = expressions.size() - 2; i >= 0; --i) {
        QVERIFY(keyboard.press(QStringLiteral("⌫")));
        QCOMPARE(keyboard.display.expression, expressions.at(i));
    }
    // A final backspace removes the first digit, leaving 0 and no saved states.
    QVERIFY(keyboard.press(QStringLiteral("⌫")));
    QCOMPARE(keyboard.display.result, QStringLiteral("0"));
    QCOMPARE(keyboard.calculator.expressionStore().count(), 0);
}

QTEST_GUILESS_MAIN(TestQXCalculator)
#include "tst_qxcalculator.moc"
