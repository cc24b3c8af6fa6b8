// Loads every QML file of Tivora.UiKit over a real window, renders it, and fails on any QML warning; and checks
// that a screen importing the module reaches each of its singletons.

#include "QmlWarnings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

class TstUiKitQml : public QObject
{
    Q_OBJECT

private slots:
    // Any warning about a QML file fails the test; the platform's own chatter (no audio, no runtime directory)
    // does not.
    void init() { failOnQmlWarnings(); }

    // Each row names a file under the module's resource prefix and the initial properties to give
    // it.
    void everyFileLoadsWithoutWarnings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::newRow("ScreenWait") << "ScreenWait.qml" << QVariantMap {{"text", "Upgrading the database"}};
        QTest::newRow("Toast") << "Toast.qml" << QVariantMap {{"text", "Copied"}};
        QTest::newRow("Alert") << "Alert.qml"
                               << QVariantMap {{"title", "Title"}, {"message", "Message"}, {"buttonTitle", "OK"}};
    }

    void everyFileLoadsWithoutWarnings()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QQmlEngine engine;
        QQuickWindow window;
        window.resize(360, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickItem &screen = *window.contentItem();

        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Tivora/UiKit/") + file));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // Splitting creation lets the item be parented into the window and receive its initial
        // properties before completion runs its bindings.
        QObject *object = component.beginCreate(engine.rootContext());
        auto *item = qobject_cast<QQuickItem *>(object);
        QVERIFY(item);
        item->setParentItem(&screen);
        component.setInitialProperties(item, properties);
        component.completeCreate();
        // Each file is expected to size itself to its parent, the window's content item, at 360 by
        // 640.
        QCOMPARE(item->size(), screen.size());
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            QCOMPARE(item->property(qPrintable(it.key())), it.value());
        // Grabbing renders the window, so warnings raised while drawing also fail the test.
        QVERIFY(!window.grabWindow().isNull());
        // The created object belongs to the caller, and deleting it here tears it down while the
        // window and engine still exist.
        delete item;
    }

    // Each property reaches a different singleton through the module import. An unreachable
    // singleton makes create() fail, with the reason given in errorString.
    void aScreenReachesEverySingleton()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import QtQuick\n"
                                            "import Tivora.UiKit\n"
                                            "Item {\n"
                                            "    property color cell: QXCellHelper.backgroundColorOfCell\n"
                                            "    property string amountFont: QXFontHelper.amountFontFamily\n"
                                            "    property url usd: QXFlagImage.source(\"USD\")\n"
                                            "    property int waitState: QXMessageBox.screenWaitState\n"
                                            "}\n"),
            QUrl(QStringLiteral("qrc:/screen-test.qml")));
        std::unique_ptr<QObject> screen(component.create());
        QVERIFY2(screen, qPrintable(component.errorString()));
        // The expected values are the cell background white, the bundled amount font family, the
        // USD flag resource and a wait state of 0.
        QCOMPARE(screen->property("cell").value<QColor>(), QColor(255, 255, 255));
        QCOMPARE(screen->property("amountFont").toString(), QStringLiteral("DSEG7 Classic"));
        QCOMPARE(screen->property("usd").toUrl(), QUrl(QStringLiteral("qrc:/flags/currency_usd.png")));
        QCOMPARE(screen->property("waitState").toInt(), 0);
    }
};

QTEST_MAIN(TstUiKitQml)
#include "tst_uikit_qml.moc"
