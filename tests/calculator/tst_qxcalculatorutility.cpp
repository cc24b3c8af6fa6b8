// Translation of display expressions into the engine's syntax, their evaluation, and the text helpers.
#include "QXCalculatorUtility.h"
#include "QXExpression.h"

#include <QTest>

#include <cmath>
#include <limits>

using Value = std::optional<double>;
// Registers std::optional<double> with Qt's meta-type system so a QTest column can hold it; an
// empty Value marks the rows where no numeric result is expected.
Q_DECLARE_METATYPE(Value)

class TestQXCalculatorUtility : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and every data row. The locale is set through a static
    // QXExpression call, so without this reset a de_DE or ar_EG row would change how later rows
    // read separators and digits.
    void cleanup() { QXExpression::setLocale(QStringLiteral("en_US")); }

    void translateExpression_data();
    void translateExpression();
    void calculateExpression_data();
    void calculateExpression();
    void angleMeasurementMode();
    void formatMinusZero_data();
    void formatMinusZero();
    void getIndexForSpecifiedTime_data();
    void getIndexForSpecifiedTime();
    void getCountForSpecifiedString_data();
    void getCountForSpecifiedString();
    void getSubStringBySpecifiedLeftBracketCount_data();
    void getSubStringBySpecifiedLeftBracketCount();
    void functionText_data();
    void functionText();
    void malformedRootsEnd();
};

// Each row pairs a locale and a display text with the engine text it must become. Grouping
// separators are dropped, the decimal separator becomes '.', local digits become ASCII, blanks go,
// and unclosed brackets are closed at the end. "EE" becomes "*10**", '^' becomes "**" and "∞"
// becomes "(1/0)". '×' and '÷' stay as they are.
void TestQXCalculatorUtility::translateExpression_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("engine");
    // One '(' is left open, so one ')' is appended: "12 + 3 × (4" gives "12+3×(4)".
    QTest::newRow("brackets closed") << "en_US" << QStringLiteral("12 + 3 × (4") << QStringLiteral("12+3×(4)");
    QTest::newRow("grouping removed") << "en_US"
                                      << "1,234.5 - 2"
                                      << "1234.5-2";
    // In de_DE the '.' is the grouping separator and ',' the decimal one, so "1.234,5" reads as
    // 1234.5.
    QTest::newRow("de separators") << "de_DE" << QStringLiteral("1.234,5 ÷ 2") << QStringLiteral("1234.5÷2");
    QTest::newRow("de_CH separators") << "de_CH" << QStringLiteral("1’234.5") << "1234.5";
    QTest::newRow("ar_EG digits") << "ar_EG" << QStringLiteral("١٢٫٥ × ٢") << QStringLiteral("12.5×2");
    QTest::newRow("exponent entry") << "en_US"
                                    << "(5)EE(3)"
                                    << "(5)*10**(3)";
    QTest::newRow("power") << "en_US"
                           << "2^3^2"
                           << "2**3**2";
    // The bracketed group before '√' is the index and the group after it is the radicand, and
    // nthroot takes them in the other order. Here "(3)√(8)" becomes nthroot((8),(3)).
    QTest::newRow("root") << "en_US" << QStringLiteral("(3)√(8)") << "nthroot((8),(3))";
    QTest::newRow("root inside an expression")
        << "en_US" << QStringLiteral("5 + (2)√(9) × 2") << QStringLiteral("5+nthroot((9),(2))×2");
    // The inner root is rewritten inside the outer radicand. "(3)√(64)" becomes nthroot((64),(3)),
    // which is then wrapped in brackets as the first argument of the outer call.
    QTest::newRow("nested root") << "en_US" << QStringLiteral("(2)√((3)√(64))") << "nthroot((nthroot((64),(3))),(2))";
    QTest::newRow("root of a power") << "en_US" << QStringLiteral("(2)√((5)^(2))") << "nthroot(((5)**(2)),(2))";
    // The sign stays outside the bracketed infinity, so "-∞" becomes "-(1/0)" and not "(-1/0)".
    QTest::newRow("infinity") << "en_US" << QStringLiteral("-∞ + 1") << "-(1/0)+1";
}

// The locale must be set before translating because separators and digits are read from the
// current locale.
void TestQXCalculatorUtility::translateExpression()
{
    QFETCH(QString, locale);
    QFETCH(QString, display);
    QFETCH(QString, engine);
    QXExpression::setLocale(locale);
    QCOMPARE(QXCalculatorUtility::translateExpression(display), engine);
}

// Rows give a locale, a display expression and the expected optional result. An empty Value means
// evaluation yields nothing: a parse error, an empty text or a NaN.
void TestQXCalculatorUtility::calculateExpression_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<Value>("expected");
    const double infinity = std::numeric_limits<double>::infinity();
    // After the bracket is closed, 12 + 3 × 4 evaluates as 12 + 12 = 24, so '×' binds tighter than
    // '+'.
    QTest::newRow("missing bracket added") << "en_US" << QStringLiteral("12 + 3 × (4") << Value(24);
    QTest::newRow("comma decimal") << "de_DE" << QStringLiteral("1,5 × 2") << Value(3);
    QTest::newRow("apostrophe grouping") << "de_CH" << QStringLiteral("1’000 ÷ 8") << Value(125);
    QTest::newRow("Arabic-Indic digits") << "ar_EG" << QStringLiteral("١٬٠٠٠ + ٢٫٥") << Value(1002.5);
    QTest::newRow("exponent entry") << "en_US"
                                    << "(5)EE(3)" << Value(5000);
    QTest::newRow("power") << "en_US"
                           << "(2)^(10)" << Value(1024);
    // The result 512 comes from 2^(3^2) = 2^9. Grouping from the left would give (2^3)^2 = 64.
    QTest::newRow("power is right-associative") << "en_US"
                                                << "2^3^2" << Value(512);
    QTest::newRow("cube root") << "en_US" << QStringLiteral("(3)√(8)") << Value(2);
    QTest::newRow("nested root") << "en_US" << QStringLiteral("(2)√((3)√(64))") << Value(2);
    // Percent is taken of the left operand: 10% of 50 is 5, so the result is 55. With no left
    // operand, (10)% is just 10/100 = 0.1.
    QTest::newRow("percent of the left operand") << "en_US"
                                                 << "50 + (10)%" << Value(55);
    QTest::newRow("percent alone") << "en_US"
                                   << "(10)%" << Value(0.1);
    // sin(90) is 1 only in degrees. calculateExpression switches the utility to degrees with
    // setAngleMeasurementMode(false) before it evaluates.
    QTest::newRow("sine in degrees") << "en_US"
                                     << "sin(90)" << Value(1);
    QTest::newRow("factorial") << "en_US"
                               << "(5)!" << Value(120);
    QTest::newRow("unknown function is 42") << "en_US"
                                            << "foo(1)" << Value(42);
    // Division by zero gives +infinity rather than an empty result. "-∞" reads back as -infinity,
    // so a shown result can be evaluated again.
    QTest::newRow("division by zero") << "en_US" << QStringLiteral("1 ÷ 0") << Value(infinity);
    QTest::newRow("infinity from the result line") << "en_US" << QStringLiteral("-∞") << Value(-infinity);
    QTest::newRow("does not parse") << "en_US" << QStringLiteral("5 + × 3") << Value();
    QTest::newRow("empty") << "en_US"
                           << "" << Value();
    // The square root of -1 is NaN, and NaN is reported as no value, like a parse failure.
    QTest::newRow("not a number") << "en_US" << QStringLiteral("(2)√(-1)") << Value();
}

// has_value is compared first so that *value is dereferenced only when both sides hold a number.
// The exact QCOMPARE on doubles relies on the expected values above being exactly representable.
void TestQXCalculatorUtility::calculateExpression()
{
    QFETCH(QString, locale);
    QFETCH(QString, expression);
    QFETCH(Value, expected);
    QXExpression::setLocale(locale);
    QXCalculatorUtility utility;
    utility.setAngleMeasurementMode(false);
    const Value value = utility.calculateExpression(expression);
    QCOMPARE(value.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*value, *expected);
}

// A true mode means radians, as on a new utility. changeAngleMeasurementMode flips the mode each
// time it is called. In radians, sin(90) must equal std::sin(90.0), which is about 0.894, not 1.
void TestQXCalculatorUtility::angleMeasurementMode()
{
    QXCalculatorUtility utility;
    QVERIFY(utility.angleMeasurementMode()); // the engine's default, radians
    utility.setAngleMeasurementMode(false);
    QVERIFY(!utility.angleMeasurementMode());
    QCOMPARE(utility.calculateExpression(QStringLiteral("sin(90)")), Value(1));
    utility.changeAngleMeasurementMode();
    QVERIFY(utility.angleMeasurementMode());
    QCOMPARE(utility.calculateExpression(QStringLiteral("sin(90)")), Value(std::sin(90.0)));
    utility.changeAngleMeasurementMode();
    QVERIFY(!utility.angleMeasurementMode());
}

// A minus sign is removed only where it negates a zero literal. Zero fractions collapse with it,
// so "-0.00" becomes "0". The minus stays when it subtracts after a digit ("10-0") or when the
// number is not zero ("-0.5", "-05").
void TestQXCalculatorUtility::formatMinusZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("leading") << "-0 + 5"
                             << "0 + 5";
    QTest::newRow("bracketed with zeros") << "(-0.00)"
                                          << "(0)";
    QTest::newRow("after an operator") << QStringLiteral("2 × -0") << QStringLiteral("2 × 0");
    QTest::newRow("twice") << "-0 - -0.0"
                           << "0 - 0";
    QTest::newRow("fraction stays") << "5 -0.5"
                                    << "5 -0.5";
    QTest::newRow("subtraction stays") << "10-0"
                                       << "10-0";
    QTest::newRow("leading zero digit stays") << "-05"
                                              << "-05";
    // The first "-0" follows the digit 1 and is a subtraction, so it stays. The second follows "+
    // " and negates zero, so only that minus goes.
    QTest::newRow("subtraction then a negative zero") << "1-0 + -0"
                                                      << "1-0 + 0";
    QTest::newRow("nothing to do") << "12 + 3"
                                   << "12 + 3";
}

void TestQXCalculatorUtility::formatMinusZero()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QXCalculatorUtility::formatMinusZero(text), expected);
}

// Rows ask for the index of the time-th occurrence of the needle, counted from the start or from
// the end. In "a(b(c(" the brackets sit at 1, 3 and 5. A count above the number of matches, a zero
// count or an empty text gives -1.
void TestQXCalculatorUtility::getIndexForSpecifiedTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("expected");
    QTest::newRow("second from the start") << "a(b(c("
                                           << "(" << false << 2 << 3;
    QTest::newRow("first from the end") << "a(b(c("
                                        << "(" << true << 1 << 5;
    QTest::newRow("third from the end") << "a(b(c("
                                        << "(" << true << 3 << 1;
    QTest::newRow("too few") << "a(b(c("
                             << "(" << true << 4 << -1;
    QTest::newRow("zeroth") << "a(b("
                            << "(" << false << 0 << -1;
    // Matches do not overlap. Searching "EEEE" backwards for "EE", the first match is at 2 and the
    // next starts before it, at 0, not at 1.
    QTest::newRow("longer needle backwards") << "EEEE"
                                             << "EE" << true << 2 << 0;
    QTest::newRow("empty text") << ""
                                << "(" << true << 1 << -1;
}

void TestQXCalculatorUtility::getIndexForSpecifiedTime()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(bool, backwards);
    QFETCH(int, time);
    QFETCH(int, expected);
    QCOMPARE(QXCalculatorUtility::getIndexForSpecifiedTime(text, needle, backwards, time), expected);
}

// With continuous false every occurrence is counted. With continuous true, only the first unbroken
// run met in the search direction is counted: "a((b(" forwards gives 2 and "(a(((" backwards gives
// 3.
void TestQXCalculatorUtility::getCountForSpecifiedString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<int>("expected");
    QTest::newRow("all") << "((a)(b" << false << false << 3;
    QTest::newRow("run at the first") << "a((b(" << false << true << 2;
    QTest::newRow("run at the last") << "(a(((" << true << true << 3;
    QTest::newRow("none") << "abc" << false << true << 0;
    QTest::newRow("empty") << "" << false << false << 0;
}

void TestQXCalculatorUtility::getCountForSpecifiedString()
{
    QFETCH(QString, text);
    QFETCH(bool, backwards);
    QFETCH(bool, continuous);
    QFETCH(int, expected);
    QCOMPARE(
        QXCalculatorUtility::getCountForSpecifiedString(text, QStringLiteral("("), backwards, continuous), expected);
    // An empty needle counts 0 in every row, whatever the direction or mode.
    QCOMPARE(QXCalculatorUtility::getCountForSpecifiedString(text, QString(), backwards, continuous), 0);
}

// Each row expects the tail of the text that starts at a chosen '('. With containLast true, the
// tail starts at the last complete bracket group and keeps what follows it, such as a trailing
// '^'. With containLast false, it starts at the count-th still-unclosed '(' from the end. No
// bracket, or more ')' than '(', gives an empty text.
void TestQXCalculatorUtility::getSubStringBySpecifiedLeftBracketCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("containLast");
    QTest::addColumn<QString>("expected");
    QTest::newRow("last complete group") << QStringLiteral("2 + (3 × (4 + 5))") << 1 << true
                                         << QStringLiteral("(3 × (4 + 5))");
    QTest::newRow("group with what follows") << "(2)^" << 1 << true << "(2)^";
    QTest::newRow("nested power group") << "((2)^(2))^" << 1 << true << "((2)^(2))^";
    QTest::newRow("one unclosed") << "2 + (3" << 1 << false << "(3";
    // The closed "(2)" is skipped when counting unclosed brackets, so the one unclosed bracket is
    // the first '(' and the whole text is returned.
    QTest::newRow("unclosed around a closed group") << "(1 + (2) + " << 1 << false << "(1 + (2) + ";
    QTest::newRow("two unclosed") << QStringLiteral("2 × ((3 + ") << 2 << false << QStringLiteral("((3 + ");
    QTest::newRow("no bracket") << "12 + 3" << 1 << true << "";
    QTest::newRow("more closing than opening") << "(1))" << 1 << true << "";
}

void TestQXCalculatorUtility::getSubStringBySpecifiedLeftBracketCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(bool, containLast);
    QFETCH(QString, expected);
    QCOMPARE(QXCalculatorUtility::getSubStringBySpecifiedLeftBracketCount(text, count, containLast), expected);
}

// The key code picks a function name, which is put in front of the format after %@ is replaced by
// the operand. "(%@)" with "30" gives "(30)" and then "sin(30)". Key 27 adds no name and leaves
// only the formatted operand.
void TestQXCalculatorUtility::functionText_data()
{
    QTest::addColumn<QString>("operand");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sin") << "30" << 39 << "(%@)"
                         << "sin(30)";
    // The format "%@" adds no brackets, so an operand that already has its own brackets is used as
    // it is.
    QTest::newRow("grouped log") << "(2 + 3)" << 51 << "%@"
                                 << "log(2 + 3)";
    QTest::newRow("ln") << "5" << 37 << "(%@)"
                        << "ln(5)";
    QTest::newRow("atanh") << "0.5" << 50 << "(%@)"
                           << "atanh(0.5)";
    QTest::newRow("exp") << "1" << 54 << "(%@)"
                         << "exp(1)";
    QTest::newRow("not a function key") << "1" << 27 << "(%@)"
                                        << "(1)";
}

void TestQXCalculatorUtility::functionText()
{
    QFETCH(QString, operand);
    QFETCH(int, key);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(QXCalculatorUtility::changeExpressionForTrigonometricFunction(operand, key, format), expected);
    // getStringbyCount repeats its text count times; a count of 0 gives an empty string.
    QCOMPARE(QXCalculatorUtility::getStringbyCount(QStringLiteral("("), 3), QStringLiteral("((("));
    QCOMPARE(QXCalculatorUtility::getStringbyCount(QStringLiteral("("), 0), QString());
}

// Each text here is malformed. The check is that rewriting still ends and removes every '√'.
// qPrintable(text) puts the input that failed into the failure message.
void TestQXCalculatorUtility::malformedRootsEnd()
{
    // Texts the calculator never writes still end in a text without roots (and then fail to evaluate or not).
    for (const QString &text : {QStringLiteral("√"),
             QStringLiteral("√√√"),
             QStringLiteral("5√"),
             QStringLiteral(")√("),
             QStringLiteral("((√)))√(("),
             QStringLiteral("(2)√(3)√(4)")}) {
        const QString rewritten = QXCalculatorUtility::changeExpressionForRoot(text);
        QVERIFY2(!rewritten.contains(QStringLiteral("√")), qPrintable(text));
    }
}

// Builds a main() that runs the tests under a QCoreApplication, with no GUI. The .moc include is
// needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestQXCalculatorUtility)
#include "tst_qxcalculatorutility.moc"
