// Loads the application window with every screen it has, in both appearances and both window shapes, and fails
// on any QML warning.
#include "AppFixture.h"
#include "ScreenFactory.h"
#include "TestHttpServer.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>

class AppSmokeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
    }

    // Any warning about a QML file fails the test; the platform's own chatter (no audio device, no runtime
    // directory) does not.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml\\b|\\bQML\\b|Component is not ready")));
    }

    void everyScreenLoadsWithoutWarnings()
    {
        // The screens that download (the chart) ask a server on 127.0.0.1, which knows nothing.
        TestHttpServer server;
        AppFixture f(server.root());
        QVERIFY(f.start(QStringLiteral("USD,EUR,JPY,BTC")));
        QVERIFY(f.item("mainScreen"));
        QVERIFY(f.item("currencyRow_BTC"));
        QVERIFY(f.item("listFooterCard"));

        const QStringList screens = f.app->screens().screenNames();
        for (const QSize size : {ScreenshotRunner::kPhone, ScreenshotRunner::kTablet}) {
            for (const auto appearance : {QXCellHelper::Appearance::Light, QXCellHelper::Appearance::Dark}) {
                QXCellHelper::share()->setAppearance(appearance);
                f.window()->resize(size);
                f.main().showNumberKeyboard();
                f.main().btnSort_Click();
                QTest::qWait(300);
                f.main().btnSort_Click();
                f.main().dismissNumberKeyboard();
                QVERIFY(!f.window()->grabWindow().isNull());

                for (const QString &name : screens) {
                    QVariant opened;
                    QVariantMap arguments {{QStringLiteral("code"), QStringLiteral("EUR")}};
                    QVERIFY(QMetaObject::invokeMethod(f.window(),
                        "openScreen",
                        Q_RETURN_ARG(QVariant, opened),
                        Q_ARG(QVariant, name),
                        Q_ARG(QVariant, arguments)));
                    QVERIFY2(opened.toBool(), qPrintable(name));
                    QTest::qWait(500);
                    QVERIFY(!f.window()->grabWindow().isNull());
                    QVariant closed;
                    QMetaObject::invokeMethod(f.window(), "closeTopScreen", Q_RETURN_ARG(QVariant, closed));
                    QVERIFY2(closed.toBool(), qPrintable(name));
                    QTest::qWait(500);
                }
            }
        }
        QXCellHelper::share()->setAppearance(QXCellHelper::Appearance::Light);
    }

    // A screen that is not built in cannot be opened, and nothing breaks.
    void unknownScreensAreRefused()
    {
        AppFixture f;
        QVERIFY(f.start());
        QVariant opened;
        QVERIFY(QMetaObject::invokeMethod(f.window(),
            "openScreen",
            Q_RETURN_ARG(QVariant, opened),
            Q_ARG(QVariant, QStringLiteral("nowhere")),
            Q_ARG(QVariant, QVariantMap())));
        QCOMPARE(opened.toBool(), false);
        QVariant closed;
        QMetaObject::invokeMethod(f.window(), "closeTopScreen", Q_RETURN_ARG(QVariant, closed));
        QCOMPARE(closed.toBool(), false);
    }
};

QTEST_MAIN(AppSmokeTest)
#include "tst_app_smoke.moc"
