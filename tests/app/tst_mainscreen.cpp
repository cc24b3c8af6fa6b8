// The main screen as a user drives it: the real application and its QML offscreen, mouse events on the items.
#include "AppFixture.h"
#include "QXExpression.h"
#include "QXMessageBox.h"
#include "QXNumberKeyboard.h"
#include "StoreFixture.h"
#include "TestHttpServer.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>

namespace
{

using Reply = TestHttpServer::Reply;

QString fiat(const QString &symbol)
{
    return TestHttpServer::fiatTarget(symbol, QStringLiteral("3mo"), QStringLiteral("1d"));
}

/// The item named `objectName` inside `parent`'s visual tree.
QQuickItem *child(QQuickItem *parent, const char *objectName)
{
    QQuickItem *found = ScreenshotRunner::findItem(parent, QString::fromLatin1(objectName));
    if (!found)
        qWarning() << "no item" << objectName << "in" << parent;
    return found;
}

QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("<no item>");
}

/// Opens the delete button of a row the way a finger does, by swiping the row to the left, and taps it.
void swipeAndDelete(AppFixture &f, const QString &code)
{
    QQuickItem *row = f.item(QStringLiteral("currencyRow_") + code);
    QVERIFY2(row, qPrintable(code));
    const QPoint start = row->mapToScene(QPointF(row->width() * 0.6, row->height() / 2)).toPoint();
    f.drag(start, start - QPoint(200, 0));
    QTRY_COMPARE(row->property("swipe").value<QObject *>()->property("complete").toBool(), true);
    QQuickItem *button = child(row, "rowDeleteButton");
    QVERIFY(button);
    f.click(button);
}

} // namespace

class MainScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QXExpression::setLocale(QStringLiteral("en_US"));
    }

    // Tapping a row makes it the source: the amount stays what it was and the rows keep their order.
    void selectingARowMovesTheSource()
    {
        AppFixture f;
        QVERIFY(f.start(QStringLiteral("USD,EUR,JPY"), QStringLiteral("250")));
        QCOMPARE(text(f.item("sourceCode")), QStringLiteral("USD"));
        QCOMPARE(text(f.item("amountField")), QStringLiteral("250"));
        f.main().dismissNumberKeyboard();

        f.click(f.item("currencyRow_JPY"));
        QTRY_COMPARE(text(f.item("sourceCode")), QStringLiteral("JPY"));
        QCOMPARE(text(f.item("amountField")), QStringLiteral("250"));
        QCOMPARE(f.rowCodes(), (QStringList {"USD", "EUR", "JPY"}));
        QCOMPARE(f.services().profile.fromCurrency(), QStringLiteral("JPY"));
        QCOMPARE(f.main().arrCurrency().at(2).convertValue, 250.0);
        // The source row has no chart button; the former source has one again.
        QTRY_VERIFY(!child(f.item("currencyRow_JPY"), "rowChartButton")->isVisible());
        QVERIFY(child(f.item("currencyRow_USD"), "rowChartButton")->isVisible());
    }

    // Swiping the source row away makes the first remaining row the source; another row keeps the source.
    void deletingRows()
    {
        AppFixture f;
        QVERIFY(f.start(QStringLiteral("USD,EUR,JPY,GBP")));
        f.main().dismissNumberKeyboard();

        swipeAndDelete(f, QStringLiteral("EUR"));
        QTRY_COMPARE(f.rowCodes(), (QStringList {"USD", "JPY", "GBP"}));
        QCOMPARE(text(f.item("sourceCode")), QStringLiteral("USD"));

        f.click(f.item("currencyRow_JPY"));
        QTRY_COMPARE(text(f.item("sourceCode")), QStringLiteral("JPY"));
        swipeAndDelete(f, QStringLiteral("JPY"));
        QTRY_COMPARE(f.rowCodes(), (QStringList {"USD", "GBP"}));
        QTRY_COMPARE(text(f.item("sourceCode")), QStringLiteral("USD"));
        QCOMPARE(f.services().profile.oftenCurrency(), QStringLiteral("USD,GBP"));
        QCOMPARE(f.services().profile.fromCurrency(), QStringLiteral("USD"));

        // With a mouse, a right click uncovers the delete button too.
        QQuickItem *gbp = f.item("currencyRow_GBP");
        QTest::mouseClick(f.window(), Qt::RightButton, {}, f.centerOf(gbp));
        QTRY_COMPARE(gbp->property("swipe").value<QObject *>()->property("complete").toBool(), true);
        f.click(child(gbp, "rowDeleteButton"));
        QTRY_COMPARE(f.rowCodes(), (QStringList {"USD"}));
    }

    // Deleting the last row leaves an empty source area: no flag, no code.
    void deletingTheLastRowEmptiesTheSource()
    {
        AppFixture f;
        QVERIFY(f.start(QStringLiteral("EUR")));
        f.main().dismissNumberKeyboard();
        QVERIFY(f.item("sourceFlag")->isVisible());
        swipeAndDelete(f, QStringLiteral("EUR"));
        QTRY_COMPARE(f.main().rowCount(), 0);
        QTRY_VERIFY(!f.item("sourceFlag")->isVisible());
        QCOMPARE(text(f.item("sourceCode")), QString());
        QCOMPARE(f.services().profile.oftenCurrency(), QString());
        QCOMPARE(f.services().profile.fromCurrency(), QString());
    }

    // Sort mode: every row shows a drag handle and none a chart button; dragging a handle reorders and saves.
    void sortModeDragReordersAndSaves()
    {
        AppFixture f;
        QVERIFY(f.start(QStringLiteral("USD,EUR,JPY,GBP")));
        f.main().dismissNumberKeyboard();
        f.click(f.item("sortButton"));
        QVERIFY(f.main().sorting());
        for (const QString &code : f.rowCodes()) {
            QQuickItem *row = f.item(QStringLiteral("currencyRow_") + code);
            QTRY_VERIFY2(child(row, "rowSortHandle")->isVisible(), qPrintable(code));
            QVERIFY2(!child(row, "rowChartButton")->isVisible(), qPrintable(code));
        }

        QQuickItem *handle = child(f.item("currencyRow_USD"), "rowSortHandle");
        QQuickItem *target = f.item("currencyRow_JPY");
        f.drag(f.centerOf(handle), QPoint(f.centerOf(handle).x(), f.centerOf(target).y()), 20);
        QTRY_COMPARE(f.rowCodes(), (QStringList {"EUR", "JPY", "USD", "GBP"}));
        QCOMPARE(f.services().profile.oftenCurrency(), QStringLiteral("EUR,JPY,USD,GBP"));
        QCOMPARE(f.services().profile.fromCurrency(), QStringLiteral("USD"));

        f.click(f.item("sortButton"));
        QVERIFY(!f.main().sorting());
        QTRY_VERIFY(child(f.item("currencyRow_EUR"), "rowChartButton")->isVisible());
        QVERIFY(!child(f.item("currencyRow_EUR"), "rowSortHandle")->isVisible());
    }

    // The refresh button against a rate service on 127.0.0.1: the spinner turns, then the rows and the
    // last-update label show the new rates.
    void refreshUpdatesRowsAndLabel()
    {
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        server.setReply(fiat(QStringLiteral("USDJPY=x")), Reply::fixture(QStringLiteral("usdjpy_3mo.json")));
        AppFixture f(server.root());
        QVERIFY(f.start());
        f.services().profile.setRateLastUpdateTime(0);
        f.main().reloadForLanguageChange();
        QTRY_COMPARE(text(f.item("lastUpdateLabel")), QStringLiteral("Last updated: "));
        QCOMPARE(text(child(f.item("currencyRow_EUR"), "rowAmount")), QStringLiteral("€ 89.89"));

        QSignalSpy updated(&f.main(), &QXMainHelper::currencyRateUpdated);
        f.click(f.item("refreshButton"));
        QVERIFY(f.item("refreshSpinner")->isVisible());
        QVERIFY(!f.item("refreshButton")->isVisible());
        QVERIFY(updated.wait(20000));
        QTRY_VERIFY(!f.item("refreshSpinner")->isVisible());
        QVERIFY(f.item("refreshButton")->isVisible());
        QCOMPARE(text(child(f.item("currencyRow_EUR"), "rowAmount")), QStringLiteral("€ 92.68"));
        QCOMPARE(text(child(f.item("currencyRow_JPY"), "rowAmount")), QStringLiteral("¥ 15,627"));
        QVERIFY(
            text(f.item("lastUpdateLabel"))
                .contains(QRegularExpression(QStringLiteral("^Last updated: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))));
    }

    // Becoming active twice within 3 seconds starts one refresh; an activation after the background is a return
    // to the foreground, one after a mere loss of focus is not.
    void twoActivationsStartOneRefresh()
    {
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        server.setReply(fiat(QStringLiteral("USDJPY=x")), Reply::fixture(QStringLiteral("usdjpy_3mo.json")));
        AppFixture f(server.root());
        QVERIFY(f.start());
        QSignalSpy returned(f.app.get(), &AppDelegate::returnedToForeground);
        QSignalSpy updated(&f.main(), &QXMainHelper::currencyRateUpdated);
        const int startsBefore = f.timer->starts;

        f.app->applicationDidBecomeActive();
        f.app->applicationDidEnterBackground();
        f.app->applicationDidBecomeActive();
        QCOMPARE(f.timer->starts, startsBefore + 2);
        QVERIFY(server.requests().isEmpty());
        QVERIFY(f.timer->fire());
        QVERIFY(!f.timer->fire());
        QVERIFY(updated.wait(20000));
        QVERIFY(!updated.wait(300));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(returned.count(), 1); // the first activation is the launch
        f.app->applicationDidBecomeActive();
        QCOMPARE(returned.count(), 1);
        QCOMPARE(f.timer->starts, startsBefore + 3);
    }

    // A database left at version 1.2 is brought up to date at the first appearance, under the wait overlay;
    // the screen then shows the upgraded list, source and theme.
    void oldDatabaseUpgradesUnderTheOverlay()
    {
        AppFixture f;
        {
            StoreFixture store(f.dir.path());
            store.open();
            const auto execute = [&](const QString &sql) {
                store.dbHelper.dbQueue()->inDatabase([&](Database &db) { QVERIFY(db.executeUpdate(sql)); });
            };
            execute(QStringLiteral("update t_currency set short_name='BYR' where short_name='BYN'"));
            execute(QStringLiteral("update t_profile set profile_value='BYR' where profile_key='from_currency'"));
            execute(
                QStringLiteral("update t_profile set profile_value='BYR,USD,EUR' where profile_key='often_currency'"));
            execute(QStringLiteral("update t_profile set profile_value='0.0,0.0,0.0' where profile_key='theme_color'"));
            execute(QStringLiteral("update t_profile set profile_value='1.2' where profile_key='db_version'"));
        }

        QXMessageBox *box = QXMessageBox::share();
        QSignalSpy shown(box, &QXMessageBox::screenWaitShown);
        QSignalSpy dismissed(box, &QXMessageBox::screenWaitDismissed);
        QString versionUnderOverlay;
        QMetaObject::Connection probe;
        AppFixture *fixture = &f;
        probe = QObject::connect(box, &QXMessageBox::screenWaitShown, [&] {
            versionUnderOverlay = fixture->services().profile.dbVersion();
        });

        QVERIFY(f.start(QString()));
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(versionUnderOverlay, QStringLiteral("1.2"));
        QVERIFY(dismissed.wait(5000));
        QObject::disconnect(probe);
        QCOMPARE(box->screenWaitState(), QXMessageBox::ScreenWaitState::Hidden);

        QCOMPARE(f.services().profile.dbVersion(), QStringLiteral("1.7"));
        QCOMPARE(text(f.item("sourceCode")), QStringLiteral("BYN"));
        QCOMPARE(f.rowCodes(), (QStringList {"BYN", "USD", "EUR"}));
        QVERIFY(f.item("currencyRow_BYN"));
        QCOMPARE(f.item("header")->property("color").value<QColor>(), QColor(0, 121, 255));
    }

    // The keyboard is up at start; 12 + 3 × 4 = typed on it shows 24 in the amount field and converts the rows.
    void typingOnTheKeyboardConverts()
    {
        AppFixture f;
        QVERIFY(f.start(QStringLiteral("USD,EUR,JPY"), QStringLiteral("100")));
        QVERIFY(f.main().keyboardShown());
        QTRY_VERIFY(f.item("key_1"));
        QTRY_VERIFY(f.item("numberKeyboard")->isVisible());
        // The floating keyboard button is out of sight while the keyboard is up.
        QTRY_VERIFY(f.item("keyboardButton")->mapToScene(QPointF(0, 0)).y() >= f.window()->height());

        // The calculator starts from the amount shown: typing would go on after 100, so it is cleared first.
        QCOMPARE(text(f.item("expressionLabel")), QStringLiteral("100"));
        f.click(f.item("key_clear"));
        QCOMPARE(text(f.item("amountField")), QStringLiteral("0"));
        for (const char *name : {"key_1", "key_2", "key_add", "key_3", "key_multiply", "key_4", "key_equal"})
            f.click(f.item(QString::fromLatin1(name)));
        QCOMPARE(text(f.item("amountField")), QStringLiteral("24"));
        QCOMPARE(text(f.item("expressionLabel")), QStringLiteral("12 + 3 × 4 ="));
        QCOMPARE(f.main().inputText(), QStringLiteral("24"));
        QTRY_COMPARE(text(child(f.item("currencyRow_EUR"), "rowAmount")), QStringLiteral("€ 21.57"));
        QCOMPARE(text(child(f.item("currencyRow_JPY"), "rowAmount")), QStringLiteral("¥ 2,462.95"));
        QCOMPARE(text(child(f.item("currencyRow_USD"), "rowAmount")), QStringLiteral("$ 24"));
        QCOMPARE(f.services().profile.defaultMoney(), QStringLiteral("24"));

        // The hide button puts the keyboard away and the floating button comes back.
        f.click(f.item("hideKeyboardButton"));
        QVERIFY(!f.main().keyboardShown());
        QTRY_VERIFY(f.item("keyboardButton")->mapToScene(QPointF(0, 0)).y() < f.window()->height());
        f.click(f.item("keyboardButton"));
        QVERIFY(f.main().keyboardShown());
    }

    // After "Error" a refused key leaves the amount field unchanged and flashes the clear key.
    void refusedKeyAfterErrorKeepsTheField()
    {
        AppFixture f;
        QVERIFY(f.start());
        QTRY_VERIFY(f.item("key_0"));
        for (const char *name : {"key_clear", "key_0", "key_divide", "key_0", "key_equal"})
            f.click(f.item(QString::fromLatin1(name)));
        QCOMPARE(text(f.item("amountField")), QStringLiteral("Error"));
        f.click(f.item("key_5"));
        QCOMPARE(text(f.item("amountField")), QStringLiteral("Error"));
        QTRY_VERIFY(f.item("key_clear")->property("flashing").toBool());
        QTRY_VERIFY(!f.item("key_clear")->property("flashing").toBool());
        f.click(f.item("key_clear"));
        f.click(f.item("key_5"));
        QCOMPARE(text(f.item("amountField")), QStringLiteral("5"));
    }

    // A theme change rebuilds the keyboard in the new colour; the amount field keeps its text.
    void themeChangeRebuildsTheKeyboard()
    {
        AppFixture f;
        QVERIFY(f.start());
        QTRY_VERIFY(f.item("key_7"));
        f.click(f.item("key_7"));
        QObject *before = f.main().numberKeyboard();
        f.services().profile.setThemeColor(QStringLiteral("255.0,45.0,85.0"));
        f.services().profile.savePrileInfo(QXProfile::ThemeColor);
        f.main().reloadForThemeChange();
        QVERIFY(f.main().numberKeyboard() != before);
        QCOMPARE(f.main().numberKeyboardObject()->hideButtonBackgroundColor(), QColor(255, 45, 85));
        QCOMPARE(f.item("header")->property("color").value<QColor>(), QColor(255, 45, 85));
        QCOMPARE(text(f.item("amountField")), QStringLiteral("1,007"));
        QTRY_VERIFY(f.item("key_8"));
        f.click(f.item("key_8"));
        QCOMPARE(text(f.item("amountField")), QStringLiteral("10,078"));
    }

    // A current database shows no overlay.
    void currentDatabaseShowsNoOverlay()
    {
        AppFixture f;
        QSignalSpy shown(QXMessageBox::share(), &QXMessageBox::screenWaitShown);
        QVERIFY(f.start());
        QTest::qWait(500);
        QCOMPARE(shown.count(), 0);
    }
};

QTEST_MAIN(MainScreenTest)
#include "tst_mainscreen.moc"
