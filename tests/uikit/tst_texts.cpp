/*
 * Checks the text layer as QML sees it. Bindings to the Texts singleton re-evaluate when the
 * shared language helper switches language, and format fills placeholders from an argument list.
 * The language test follows a fixed order: it installs a helper over in-memory defaults as the
 * shared instance, loads the language list, and picks a language, all before any QML is created.
 * It clears the shared pointer at the end.
 */
#include "QXTexts.h"
#include "TestLanguage.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

class TextsTest : public QObject
{
    Q_OBJECT

private slots:
    void bindingsFollowTheLanguage()
    {
        MemoryStringDefaults defaults;
        QXLanguageHelper helper(defaults, {QStringLiteral("en")});
        QXLanguageHelper::setShare(&helper);
        helper.initLanguageList(QXLanguageHelper::kLanguageList);
        // The switch is expected to log the preferred tag at info level, and declaring that
        // message first keeps it from failing the test.
        QTest::ignoreMessage(QtInfoMsg, "preferredLang: de-DE");
        helper.setLanguage(QStringLiteral("de-DE"));

        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The three bindings cover a plain key, a key built at run time from a lowered code, and
        // format fed with a nested lookup.
        component.setData(R"(
            import QtQml
            import Tivora.UiKit
            QtObject {
                property string title: Texts.t.Settings
                property string currency: Texts.t["CurrencyFullName_" + "EUR".toLowerCase()]
                property string sound: Texts.format(Texts.t.Sound, [Texts.t.CFBundleDisplayName])
            })",
            QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Einstellungen"));
        QCOMPARE(object->property("currency").toString(), QStringLiteral("Euro"));
        QCOMPARE(object->property("sound").toString(), QStringLiteral("Tivora-Tastentöne"));

        QTest::ignoreMessage(QtInfoMsg, "preferredLang: fr");
        // The object is not re-created, so these comparisons prove its bindings re-read the texts
        // after the switch.
        helper.setLanguage(QStringLiteral("fr"));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Réglages"));
        // The French expectation is built from the helper's own string with the placeholder
        // replaced, so the test does not hard-code that translation.
        QCOMPARE(
            object->property("sound").toString(), helper.get(QStringLiteral("Sound")).replace(u"%@"_qs, u"Tivora"_qs));
        // Clears the shared pointer before the helper on the stack is destroyed.
        QXLanguageHelper::setShare(nullptr);
    }

    void format_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << "%@ sounds" << QVariantList {"Tivora"} << "Tivora sounds";
        QTest::newRow("number and text") << "%d: %@" << QVariantList {3, "x"} << "3: x";
        // A placeholder with no argument left becomes empty, and a percent sign not followed by a
        // known specifier stays literal.
        QTest::newRow("missing argument") << "%@ and %@" << QVariantList {"a"} << "a and ";
        QTest::newRow("lone percent") << "50% of %@" << QVariantList {"it"} << "50% of it";
    }

    void format()
    {
        QFETCH(QString, pattern);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(QXTexts::format(pattern, arguments), expected);
    }
};

QTEST_MAIN(TextsTest)
#include "tst_texts.moc"
