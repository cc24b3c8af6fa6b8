// The number keyboard's logic: its layout resource, the codes its keys send, the clicks by sound type, the
// operator highlight, the refused key after "Error", the hand-over to its host and the hardware keys.
#include "QXExpression.h"
#include "QXNumberKeyboard.h"
#include "QXNumberKeyboardDelegate.h"
#include "QXSoundPlayer.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

namespace
{

/// A host that owns a plain text field and records what the keyboard tells it.
class Host final : public QXNumberKeyboardDelegate
{
public:
    QString textForNumberKeyboard(QXNumberKeyboard &) override { return field; }
    void setTextForNumberKeyboard(QXNumberKeyboard &, const QString &text) override { field = text; }
    void numberKeyboardResignTextField(QXNumberKeyboard &) override { events.append(QStringLiteral("resign")); }
    std::optional<QString> textForShowInNumberKeyboard(QXNumberKeyboard &, const QString &result) override
    {
        results.append(result);
        if (!answer)
            return std::nullopt;
        return answer(result);
    }
    void textFieldShouldReturn(QXNumberKeyboard &) override { events.append(QStringLiteral("return")); }

    QString field = QStringLiteral("0");
    QStringList results;
    QStringList events;
    std::function<QString(const QString &)> answer;
};

/// A keyboard on a host, its clicks recorded instead of played.
struct KeyboardFixture {
    explicit KeyboardFixture(const QString &start = QStringLiteral("0"))
    {
        host.field = start;
        keyboard = std::make_unique<QXNumberKeyboard>(&host);
        keyboard->soundPlayer().setSink([this](int soundId) { sounds.append(soundId); });
        keyboard->setMaxInputLength(13);
        keyboard->setMaxOutputLength(13);
    }

    /// Presses the keys named in the layout, in order.
    void press(const QStringList &names)
    {
        for (const QString &name : names)
            keyboard->keyboardClickWithKey(codeOf(name));
    }

    int codeOf(const QString &name) const
    {
        for (const QVariant &key : keyboard->keys()) {
            if (key.toMap().value(QStringLiteral("name")).toString() == name)
                return key.toMap().value(QStringLiteral("code")).toInt();
        }
        return 0;
    }

    Host host;
    std::unique_ptr<QXNumberKeyboard> keyboard;
    QList<int> sounds;
};

} // namespace

class NumberKeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QXExpression::setLocale(QStringLiteral("en_US")); }

    // The layout resource places every key of the keyboard once, each with its code, in a 4 × 5 grid.
    void layoutSendsEveryCodeOnce()
    {
        const QVariantMap layout = QXNumberKeyboard::loadLayout();
        const QVariantList keys = layout.value(QStringLiteral("keys")).toList();
        QList<int> codes;
        for (const QVariant &key : keys)
            codes.append(key.toMap().value(QStringLiteral("code")).toInt());
        std::sort(codes.begin(), codes.end());
        QCOMPARE(codes, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 58, 59}));
        QCOMPARE(layout.value(QStringLiteral("metrics")).toMap().value(QStringLiteral("columns")).toInt(), 4);
        QCOMPARE(layout.value(QStringLiteral("metrics")).toMap().value(QStringLiteral("rows")).toInt(), 5);
    }

    void keyCodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("0 sends 1") << "0" << 1;
        QTest::newRow("7 sends 8") << "7" << 8;
        QTest::newRow("9 sends 10") << "9" << 10;
        QTest::newRow("point") << "point" << 11;
        QTest::newRow("clear is all clear, never 13") << "clear" << 12;
        QTest::newRow("add") << "add" << 14;
        QTest::newRow("subtract") << "subtract" << 15;
        QTest::newRow("multiply") << "multiply" << 16;
        QTest::newRow("divide") << "divide" << 17;
        QTest::newRow("equal") << "equal" << 18;
        QTest::newRow("backspace") << "backspace" << 58;
        QTest::newRow("change sign") << "sign" << 59;
    }

    void keyCodes()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        KeyboardFixture f;
        QCOMPARE(f.codeOf(name), code);
    }

    // A malformed layout is refused as a whole, with a log line, rather than half-shown.
    void malformedLayoutsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray metrics = R"("columns": 4, "rows": 5, "spacing": 6, "keyRadius": 8, "keyHeight": 50,
            "maxKeyHeight": 76, "topBarHeight": 44, "bottomStripHeight": 8)";
        QTest::newRow("not JSON") << QByteArray("{ keys: ");
        QTest::newRow("no metrics") << QByteArray(R"({"keys": []})");
        QTest::newRow("two keys on a cell") << "{" + metrics
                + R"(, "keys": [{"name": "a", "code": 1, "row": 0, "column": 0}, {"name": "b", "code": 2, "row": 0, "column": 0}]})";
        QTest::newRow("a code twice") << "{" + metrics
                + R"(, "keys": [{"name": "a", "code": 1, "row": 0, "column": 0}, {"name": "b", "code": 1, "row": 0, "column": 1}]})";
        QTest::newRow("outside the grid")
            << "{" + metrics + R"(, "keys": [{"name": "a", "code": 1, "row": 0, "column": 3, "columnSpan": 2}]})";
    }

    void malformedLayoutsAreRefused()
    {
        QFETCH(QByteArray, json);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(json);
        file.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keyboard layout")));
        QVERIFY(QXNumberKeyboard::loadLayout(file.fileName()).isEmpty());
    }

    // The point key shows the locale's decimal separator and still sends 11.
    void pointKeyShowsTheLocaleSeparator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("label");
        QTest::newRow("en_US") << "en_US"
                               << ".";
        QTest::newRow("de_DE") << "de_DE"
                               << ",";
        QTest::newRow("fr_FR") << "fr_FR"
                               << ",";
    }

    void pointKeyShowsTheLocaleSeparator()
    {
        QFETCH(QString, locale);
        QFETCH(QString, label);
        QXExpression::setLocale(locale);
        KeyboardFixture f(QStringLiteral("5"));
        QCOMPARE(f.keyboard->decimalSeparator(), label);
        for (const QVariant &key : f.keyboard->keys()) {
            if (key.toMap().value(QStringLiteral("code")).toInt() == 11)
                QCOMPARE(key.toMap().value(QStringLiteral("label")).toString(), label);
        }
        f.press({"point", "2"});
        QCOMPARE(f.host.field, QStringLiteral("5") + label + QStringLiteral("2"));
    }

    void soundTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sound");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("1") << 1 << 1057;
        QTest::newRow("2") << 2 << 1072;
        QTest::newRow("3, the keyboard's own") << 3 << 1104;
        QTest::newRow("4") << 4 << 1113;
        QTest::newRow("100 plays type 1") << 100 << 1057;
        QTest::newRow("101 plays type 1") << 101 << 1057;
        QTest::newRow("any other") << 7 << 1057;
    }

    // Every key press plays the click of the sound type; with sound off none.
    void soundTypes()
    {
        QFETCH(int, type);
        QFETCH(int, sound);
        KeyboardFixture f;
        f.keyboard->setPlaySoundType(type);
        f.press({"1", "add", "clear"});
        QCOMPARE(f.sounds, sound ? (QList<int> {sound, sound, sound}) : QList<int> {});
    }

    void soundPlayerTable()
    {
        QCOMPARE(QXSoundPlayer::systemSoundForType(100), 0);
        QCOMPARE(QXSoundPlayer::systemSoundForType(101), 0);
        QCOMPARE(QXSoundPlayer::systemSoundForType(-1), 1057);
        QCOMPARE(QXSoundPlayer::urlForSystemSound(1104), QUrl(QStringLiteral("qrc:/sounds/click_1104.wav")));
    }

    // The calculator starts from the field's text; the expression line is the keyboard's, the result goes to
    // the field through the host.
    void resultsGoToTheHostsField()
    {
        KeyboardFixture f(QStringLiteral("250"));
        QCOMPARE(f.keyboard->expressionText(), QStringLiteral("250"));
        f.host.answer = [](const QString &result) { return QStringLiteral("[") + result + QStringLiteral("]"); };
        QSignalSpy edited(f.keyboard.get(), &QXNumberKeyboard::textFieldEditingChanged);
        f.press({"add", "5"});
        QCOMPARE(f.keyboard->expressionText(), QStringLiteral("250 + 5"));
        QCOMPARE(f.host.results.last(), QStringLiteral("5"));
        QCOMPARE(f.host.field, QStringLiteral("[5]"));
        QCOMPARE(edited.count(), f.host.results.size());

        f.host.answer = nullptr;
        f.press({"equal"});
        QCOMPARE(f.host.field, QStringLiteral("255"));
        QCOMPARE(f.keyboard->expressionText(), QStringLiteral("250 + 5 ="));
    }

    // The four operators light up while they are the last key; a digit or equals puts the light out.
    void operatorHighlight()
    {
        KeyboardFixture f;
        QCOMPARE(f.keyboard->keyboardHighlightType(), 0);
        f.press({"add"});
        QCOMPARE(f.keyboard->keyboardHighlightType(), 1);
        f.press({"3"});
        QCOMPARE(f.keyboard->keyboardHighlightType(), 0);
        f.press({"subtract"});
        QCOMPARE(f.keyboard->keyboardHighlightType(), 2);
        f.press({"multiply"});
        QCOMPARE(f.keyboard->keyboardHighlightType(), 3);
        // Backspace takes the operator back by re-typing the 3 before it: no operator is pending any more.
        f.press({"backspace"});
        QCOMPARE(f.keyboard->expressionText(), QStringLiteral("0 + 3"));
        QCOMPARE(f.keyboard->keyboardHighlightType(), 0);
        f.press({"divide", "equal"});
        QCOMPARE(f.keyboard->keyboardHighlightType(), 0);
    }

    // After "Error" a refused key leaves the field as it is and makes the clear key flash; clear starts over.
    void refusedKeyAfterError()
    {
        KeyboardFixture f;
        f.press({"0", "divide", "0", "equal"});
        QCOMPARE(f.host.field, QStringLiteral("Error"));
        QSignalSpy flash(f.keyboard.get(), &QXNumberKeyboard::clearKeyFlashRequested);
        f.press({"5"});
        QCOMPARE(f.host.field, QStringLiteral("Error"));
        QCOMPARE(flash.count(), 1);
        f.press({"clear", "5"});
        QCOMPARE(f.host.field, QStringLiteral("5"));
        QCOMPARE(flash.count(), 1);
    }

    // The hide button: the field resigns, then the host's field returns. The calculator keeps its state.
    void dismissTellsTheHost()
    {
        KeyboardFixture f;
        f.press({"1", "add"});
        f.keyboard->dismiss();
        QCOMPARE(f.host.events, (QStringList {"resign", "return"}));
        f.press({"2", "equal"});
        QCOMPARE(f.host.field, QStringLiteral("3"));
    }

    void hardwareKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code"); // 0: not a key of the keyboard
        QTest::newRow("digit") << int(Qt::Key_7) << "7" << 0 << 8;
        QTest::newRow("keypad digit") << int(Qt::Key_0) << "0" << int(Qt::KeypadModifier) << 1;
        QTest::newRow("point") << int(Qt::Key_Period) << "." << 0 << 11;
        QTest::newRow("comma") << int(Qt::Key_Comma) << "," << 0 << 11;
        QTest::newRow("plus") << int(Qt::Key_Plus) << "+" << 0 << 14;
        QTest::newRow("minus") << int(Qt::Key_Minus) << "-" << 0 << 15;
        QTest::newRow("star") << int(Qt::Key_Asterisk) << "*" << 0 << 16;
        QTest::newRow("slash") << int(Qt::Key_Slash) << "/" << 0 << 17;
        QTest::newRow("enter") << int(Qt::Key_Return) << "\r" << 0 << 18;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b" << 0 << 58;
        QTest::newRow("escape clears") << int(Qt::Key_Escape) << "" << 0 << 12;
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << 0 << 0;
        QTest::newRow("shortcut") << int(Qt::Key_C) << "c" << int(Qt::ControlModifier) << 0;
    }

    void hardwareKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        KeyboardFixture f;
        QSignalSpy triggered(f.keyboard.get(), &QXNumberKeyboard::keyTriggered);
        QCOMPARE(f.keyboard->handleKeyEvent(key, text, modifiers), code != 0);
        if (code != 0)
            QCOMPARE(triggered.first().first().toInt(), code);
        else
            QCOMPARE(triggered.count(), 0);
    }
};

QTEST_MAIN(NumberKeyboardTest)
#include "tst_numberkeyboard.moc"
