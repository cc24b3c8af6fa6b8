// The saved-state stack and the readable key names.
#include "QXCalculatorEnum.h"
#include "QXExpressionStore.h"

#include <QTest>

namespace
{

// Builds a stack record with only the key class (widened into key), the key code and the
// expression text set; every other field keeps the defaults that freshRecord checks.
QXExpressionKey record(QXCalculatorKeyClass keyClass, QXCalculatorEnum code, const QString &allExpressionText = {})
{
    QXExpressionKey key;
    key.key = int64_t(keyClass);
    key.calculateKey = int32_t(code);
    key.allExpressionText = allExpressionText;
    return key;
}

} // namespace

// QTest runs each private slot as a test function, and a slot named X_data supplies rows to slot
// X, which reads them with QFETCH by the column names given there.
class TestQXExpressionStore : public QObject
{
    Q_OBJECT

private slots:
    void freshRecord();
    void emptyStack();
    void indexOf();
    void removeByClass_data();
    void removeByClass();
    void removeToAllExpressionTextLocate_data();
    void removeToAllExpressionTextLocate();
    void keyNames_data();
    void keyNames();
    void parseSequence();
};

void TestQXExpressionStore::freshRecord()
{
    // Every test record starts from these defaults, so changing them changes what record() builds.
    const QXExpressionKey key;
    QCOMPARE(key.inputText, QStringLiteral("0"));
    QCOMPARE(key.currentExpressionText, QStringLiteral("0"));
    QVERIFY(key.allExpressionText.isEmpty());
    QVERIFY(key.lastOperator.isEmpty());
    QCOMPARE(key.lastInputType, 3);
    QCOMPARE(key.lastInputTypeOfScienceForMore, 0);
    QCOMPARE(key.key, 0);
    QVERIFY(!key.hadInputBracket);
}

void TestQXExpressionStore::emptyStack()
{
    // Every removal is called on an empty store to show that each is a no-op there; the count
    // stays 0 and the last record is null.
    QXExpressionStore store;
    QCOMPARE(store.count(), 0);
    QCOMPARE(store.getLastExpression(), nullptr);
    store.removeLastkey();
    store.removeAll();
    store.removeLastConstant();
    store.removeLastPositiveAndNegative();
    store.removeToAllExpressionTextLocate(QString());
    QCOMPARE(store.count(), 0);
    QVERIFY(!store.lastExpressionIsConstant());
    QVERIFY(!store.lastExpressionIsRightBracket());
}

void TestQXExpressionStore::indexOf()
{
    QXExpressionStore store;
    store.add(record(QXCalculatorKeyClass::Number, QXCalculatorEnum::Digit1));
    store.add(record(QXCalculatorKeyClass::Operator, QXCalculatorEnum::Add));
    // Both sides of the range give null: with two records the valid indexes are 0 and 1, index 0
    // is the oldest and getLastExpression returns the newest.
    QCOMPARE(store.indexOf(-1), nullptr);
    QCOMPARE(store.indexOf(2), nullptr);
    QCOMPARE(store.indexOf(0)->calculateKey, int32_t(QXCalculatorEnum::Digit1));
    QCOMPARE(store.getLastExpression()->calculateKey, int32_t(QXCalculatorEnum::Add));
    store.removeLastkey();
    QCOMPARE(store.count(), 1);
    store.removeAll();
    QCOMPARE(store.count(), 0);
}

void TestQXExpressionStore::removeByClass_data()
{
    QTest::addColumn<int>("keyClass");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("constant");
    QTest::addColumn<bool>("rightBracket");
    // The two counts are taken after each removal in turn, starting from two records: a digit,
    // then the row's record.
    QTest::addColumn<int>("afterRemoveConstant");
    QTest::addColumn<int>("afterRemoveSign");
    // Pi goes on removeLastConstant (2 to 1), and the digit then on top is not a sign, so it stays
    // at 1.
    QTest::newRow("constant") << int(QXCalculatorKeyClass::Constant) << int(QXCalculatorEnum::Pi) << true << false << 1
                              << 1;
    // The sign survives removeLastConstant (still 2) and is then removed (1); neither call removes
    // a bracket, and only the closing one counts as a right bracket.
    QTest::newRow("sign") << int(QXCalculatorKeyClass::PositiveAndNegative)
                          << int(QXCalculatorEnum::PositiveAndNegative) << false << false << 2 << 1;
    QTest::newRow("closing bracket") << int(QXCalculatorKeyClass::Bracket) << int(QXCalculatorEnum::RightBracket)
                                     << false << true << 2 << 2;
    QTest::newRow("opening bracket") << int(QXCalculatorKeyClass::Bracket) << int(QXCalculatorEnum::LeftBracket)
                                     << false << false << 2 << 2;
}

void TestQXExpressionStore::removeByClass()
{
    QFETCH(int, keyClass);
    QFETCH(int, code);
    QFETCH(bool, constant);
    QFETCH(bool, rightBracket);
    QFETCH(int, afterRemoveConstant);
    QFETCH(int, afterRemoveSign);

    QXExpressionStore store;
    store.add(record(QXCalculatorKeyClass::Number, QXCalculatorEnum::Digit1));
    store.add(record(QXCalculatorKeyClass(keyClass), QXCalculatorEnum(code)));
    QCOMPARE(store.lastExpressionIsConstant(), constant);
    QCOMPARE(store.lastExpressionIsRightBracket(), rightBracket);
    store.removeLastConstant();
    QCOMPARE(store.count(), afterRemoveConstant);
    store.removeLastPositiveAndNegative();
    QCOMPARE(store.count(), afterRemoveSign);
}

void TestQXExpressionStore::removeToAllExpressionTextLocate_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("remaining");
    const QString t = QStringLiteral("12 + ");
    // Worked: texts "", "", t, t with current t lose one t, because the trailing run of matches
    // keeps only its oldest member, leaving "", "", t.
    QTest::newRow("run cut back to its oldest member") << QStringList {"", "", t, t} << t << QStringList {"", "", t};
    // When the matching run reaches the first record, the whole run goes, so four empty texts with
    // an empty current leave nothing.
    QTest::newRow("run from the first record removed") << QStringList {"", "", "", ""} << "" << QStringList {};
    QTest::newRow("single member stays") << QStringList {"", t} << t << QStringList {"", t};
    // A store with no record holding the current text stays as it was; in the next row the newest
    // record, which holds other text, is removed and the run of t is then cut back to one.
    QTest::newRow("no member") << QStringList {"", "3 × "} << t << QStringList {"", "3 × "};
    QTest::newRow("later text costs the newest") << QStringList {t, t, "9 - "} << t << QStringList {t};
}

void TestQXExpressionStore::removeToAllExpressionTextLocate()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, current);
    QFETCH(QStringList, remaining);
    QXExpressionStore store;
    // Class and code are the same for every record, so only allExpressionText decides what is
    // removed.
    for (const QString &text : texts)
        store.add(record(QXCalculatorKeyClass::Number, QXCalculatorEnum::Digit1, text));
    store.removeToAllExpressionTextLocate(current);
    QStringList left;
    for (int i = 0; i < store.count(); ++i)
        left.append(store.indexOf(i)->allExpressionText);
    QCOMPARE(left, remaining);
}

void TestQXExpressionStore::keyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // Digit codes are one more than the digit they name, so "0" is 1 and "7" is 8; each row is
    // checked in both directions.
    QTest::newRow("digit 0") << "0" << 1;
    QTest::newRow("digit 7") << "7" << 8;
    QTest::newRow("point") << "." << 11;
    QTest::newRow("all clear") << "AC" << 12;
    QTest::newRow("multiply") << QStringLiteral("×") << 16;
    QTest::newRow("equals") << "=" << 18;
    QTest::newRow("x^y") << "x^y" << 29;
    QTest::newRow("root") << QStringLiteral("y√x") << 34;
    QTest::newRow("exponent entry") << "EE" << 36;
    QTest::newRow("atanh") << "atanh" << 50;
    QTest::newRow("log2") << "log2" << 52;
    QTest::newRow("backspace") << QStringLiteral("⌫") << 58;
    QTest::newRow("sign") << QStringLiteral("±") << 59;
    QTest::newRow("host constant") << "const" << 60;
}

void TestQXExpressionStore::keyNames()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(QXCalculatorKeys::fromName(name), std::optional<int32_t>(code));
    QCOMPARE(QXCalculatorKeys::name(code), name);
}

void TestQXExpressionStore::parseSequence()
{
    // Digits and points give one code each: "12.5" gives 2, 3, 11, 6. "*" reads as the same 16 as
    // "×", and "/" gives 17.
    const auto keys = QXCalculatorKeys::parseSequence(QStringLiteral("12.5 × ( 3 ) = ⌫ * /"));
    QVERIFY(keys);
    QCOMPARE(*keys, (QList<int32_t> {2, 3, 11, 6, 16, 56, 4, 57, 18, 58, 16, 17}));
    // One unknown token makes the whole parse fail instead of being skipped.
    QVERIFY(!QXCalculatorKeys::parseSequence(QStringLiteral("1 + nope")));
    // Names exist only for codes 1 to 60, so 0 and 61, just outside that range, give an empty
    // string.
    QCOMPARE(QXCalculatorKeys::name(0), QString());
    QCOMPARE(QXCalculatorKeys::name(61), QString());
    // Every code of the table has a name that reads back as that code.
    for (int32_t code = 1; code <= 60; ++code)
        QCOMPARE(QXCalculatorKeys::fromName(QXCalculatorKeys::name(code)), std::optional<int32_t>(code));
}

// Runs without a GUI application, since none of these tests opens a window.
QTEST_GUILESS_MAIN(TestQXExpressionStore)
#include "tst_qxexpressionstore.moc"
