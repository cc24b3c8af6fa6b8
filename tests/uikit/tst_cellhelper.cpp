// The screen palette: the light and dark values of every colour, the choice between them, and what QML sees.

#include "QXCellHelper.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

using Role = QXCellHelper::Role;

class TstCellHelper : public QObject
{
    Q_OBJECT

private slots:
    // One row per role gives the Q_PROPERTY that exposes it and its light and dark colours.
    // removeButtonTitleColor is the same in both sets.
    void colours_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        QTest::newRow("backgroundColorOfTable")
            << Role::BackgroundColorOfTable << "backgroundColorOfTable" << QColor(242, 242, 247) << QColor(0, 0, 0);
        QTest::newRow("headerFooterColor")
            << Role::HeaderFooterColor << "headerFooterColor" << QColor(109, 109, 114) << QColor(142, 142, 147);
        QTest::newRow("backgroundColorOfCell")
            << Role::BackgroundColorOfCell << "backgroundColorOfCell" << QColor(255, 255, 255) << QColor(28, 28, 30);
        QTest::newRow("backgroundHighlightedColorOfCell")
            << Role::BackgroundHighlightedColorOfCell << "backgroundHighlightedColorOfCell" << QColor(229, 229, 234)
            << QColor(44, 44, 46);
        QTest::newRow("titleColor") << Role::TitleColor << "titleColor" << QColor(0, 0, 0) << QColor(255, 255, 255);
        QTest::newRow("detailTitleColor")
            << Role::DetailTitleColor << "detailTitleColor" << QColor(138, 138, 142) << QColor(152, 152, 159);
        QTest::newRow("buttonTitleColor")
            << Role::ButtonTitleColor << "buttonTitleColor" << QColor(0, 122, 255) << QColor(9, 132, 255);
        QTest::newRow("removeButtonTitleColor")
            << Role::RemoveButtonTitleColor << "removeButtonTitleColor" << QColor(255, 59, 48) << QColor(255, 59, 48);
        QTest::newRow("separatorLineColor")
            << Role::SeparatorLineColor << "separatorLineColor" << QColor(198, 198, 200) << QColor(62, 62, 65);
    }

    // Each colour in both sets, through the static table, the property and QML, in both appearances.
    void colours()
    {
        QFETCH(Role, role);
        QFETCH(QString, property);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        // The static color takes the dark flag directly and needs no instance.
        QCOMPARE(QXCellHelper::color(role, false), light);
        QCOMPARE(QXCellHelper::color(role, true), dark);

        // A new helper starts in Light, so its properties give the light set until setAppearance
        // switches it.
        QXCellHelper helper(nullptr);
        QCOMPARE(helper.property(qPrintable(property)).value<QColor>(), light);
        helper.setAppearance(QXCellHelper::Appearance::Dark);
        QCOMPARE(helper.property(qPrintable(property)).value<QColor>(), dark);
        // colorFor picks the set from the instance's current appearance.
        QCOMPARE(helper.colorFor(role), dark);

        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The QML side passes the role as an int and asks for each set explicitly. The URL only
        // names this inline source in error messages.
        component.setData(QByteArrayLiteral("import QtQuick\nimport Tivora.UiKit\nQtObject {\n"
                                            "    property color light: QXCellHelper.colorFor(role, false)\n"
                                            "    property color dark: QXCellHelper.colorFor(role, true)\n"
                                            "    property int role\n}\n"),
            QUrl(QStringLiteral("qrc:/palette-test.qml")));
        // Initial properties set role before the bindings first run. The unique_ptr is declared
        // after the engine, so the object is deleted before the engine.
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{"role", static_cast<int>(role)}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("light").value<QColor>(), light);
        QCOMPARE(object->property("dark").value<QColor>(), dark);
    }

    // With no setAppearance call, the helper is Light and not dark.
    void lightUnlessToldOtherwise()
    {
        QXCellHelper helper(nullptr);
        QCOMPARE(helper.appearance(), QXCellHelper::Appearance::Light);
        QVERIFY(!helper.isDark());
    }

    void appearanceChoosesTheSet()
    {
        QXCellHelper helper(nullptr);
        QSignalSpy darkChanged(&helper, &QXCellHelper::darkChanged);
        helper.setAppearance(QXCellHelper::Appearance::Dark);
        QVERIFY(helper.isDark());
        QCOMPARE(darkChanged.size(), 1);
        // Setting the same appearance again emits nothing; only a real change of isDark counts.
        helper.setAppearance(QXCellHelper::Appearance::Dark);
        QCOMPARE(darkChanged.size(), 1);
        helper.setAppearance(QXCellHelper::Appearance::Light);
        QVERIFY(!helper.isDark());
        QCOMPARE(darkChanged.size(), 2);
    }

    // System follows the application palette, and hears when it is replaced.
    void systemFollowsTheApplicationPalette()
    {
        // The original palette is kept so it can be put back at the end. The two test palettes
        // differ from it only in the Window colour.
        const QPalette original = QGuiApplication::palette();
        QPalette darkPalette = original;
        darkPalette.setColor(QPalette::Window, QColor(30, 30, 30));
        QPalette lightPalette = original;
        lightPalette.setColor(QPalette::Window, QColor(240, 240, 240));

        // The light palette is installed before System is chosen, so the first reading is light.
        QGuiApplication::setPalette(lightPalette);
        QXCellHelper helper(nullptr);
        helper.setAppearance(QXCellHelper::Appearance::System);
        QVERIFY(!helper.isDark());

        QSignalSpy darkChanged(&helper, &QXCellHelper::darkChanged);
        QGuiApplication::setPalette(darkPalette);
        // QTRY_VERIFY spins the event loop until the check passes or times out, since the palette
        // change may reach the helper through an event.
        QTRY_VERIFY(helper.isDark());
        // One switch to dark gives exactly one darkChanged, and the colours follow: titleColor
        // becomes white.
        QCOMPARE(darkChanged.size(), 1);
        QCOMPARE(helper.titleColor(), QColor(255, 255, 255));

        // An explicit choice wins over the palette and stops listening to it.
        helper.setAppearance(QXCellHelper::Appearance::Light);
        QVERIFY(!helper.isDark());
        // Switching to light and then dark would flip a helper that still followed the palette;
        // here isDark stays false.
        QGuiApplication::setPalette(lightPalette);
        QGuiApplication::setPalette(darkPalette);
        QVERIFY(!helper.isDark());

        // The application palette is shared by the whole process, so it is restored for the tests
        // that follow.
        QGuiApplication::setPalette(original);
    }

    // QML's singleton is the shared instance, and bindings follow its appearance.
    void qmlSeesTheSharedPalette()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import QtQuick\nimport Tivora.UiKit\nQtObject {\n"
                                            "    property color title: QXCellHelper.titleColor\n"
                                            "    property bool dark: QXCellHelper.dark\n}\n"),
            QUrl(QStringLiteral("qrc:/palette-binding.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // Before any change the shared instance gives the light title colour, black.
        QCOMPARE(object->property("title").value<QColor>(), QColor(0, 0, 0));
        // Changing the shared instance updates the existing bindings without recreating the
        // object.
        QXCellHelper::share()->setAppearance(QXCellHelper::Appearance::Dark);
        QCOMPARE(object->property("title").value<QColor>(), QColor(255, 255, 255));
        QCOMPARE(object->property("dark").toBool(), true);
        // The shared instance lives for the whole process, so it is set back to Light after the
        // test.
        QXCellHelper::share()->setAppearance(QXCellHelper::Appearance::Light);
        QCOMPARE(object->property("title").value<QColor>(), QColor(0, 0, 0));
    }
};

QTEST_MAIN(TstCellHelper)
#include "tst_cellhelper.moc"
