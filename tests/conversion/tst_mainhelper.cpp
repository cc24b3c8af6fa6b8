// QXMainHelper as the main screen's logic: the list model under every edit, the rows' roles, the refresh flow
// and its triggers (button, activation timer, reachability, a currency added) against TestHttpServer on
// 127.0.0.1, and the last-update label.
#include "MainHelperDoubles.h"
#include "QXExpression.h"
#include "QXInternetCheckHelper.h"
#include "QXMainHelper.h"
#include "QXNumberKeyboard.h"
#include "QXUtility.h"
#include "StoreFixture.h"
#include "TestHttpServer.h"

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{

using Reply = TestHttpServer::Reply;

QString fiat(const QString &symbol)
{
    return TestHttpServer::fiatTarget(symbol, QStringLiteral("3mo"), QStringLiteral("1d"));
}

/// A store with the list USD,EUR,JPY and source USD, a QXUtility downloading from the local server, and the
/// main screen's helper on top, with a hand-fired activation timer and a network watcher the test switches.
struct MainFixture {
    explicit MainFixture(TestHttpServer &server, bool reachable = true)
        : store(dir.path()), utility(store.dbHelper, store.profile), main(utility, store.dbHelper, store.profile)
    {
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        server.setReply(fiat(QStringLiteral("USDJPY=x")), Reply::fixture(QStringLiteral("usdjpy_3mo.json")));
        utility.setRateServiceSettings(server.settings());
        main.setDecimalSeparatorProvider([] { return QStringLiteral("."); });
        auto manualTimer = std::make_unique<ManualOneShotTimer>();
        timer = manualTimer.get();
        main.setTimerForCurrencyRate(std::move(manualTimer));
        auto fakeReachability = std::make_unique<FakeReachability>(reachable);
        reachability = fakeReachability.get();
        main.initInternetCheckHelper(std::move(fakeReachability));

        main.initData();
        store.profile.setOftenCurrency(QStringLiteral("USD,EUR,JPY"));
        store.profile.savePrileInfo(QXProfile::OftenCurrency);
        store.profile.setFromCurrency(QStringLiteral("USD"));
        store.profile.savePrileInfo(QXProfile::FromCurrency);
        store.profile.setDefaultMoney(QStringLiteral("100"));
        utility.reloadFromCurrency();
        main.initLayout();
    }

    QStringList codes() const
    {
        QStringList list;
        for (int row = 0; row < main.rowCount(); ++row)
            list.append(main.data(main.index(row), QXMainHelper::ShortNameRole).toString());
        return list;
    }

    QVariant role(int row, QXMainHelper::Role role) const { return main.data(main.index(row), role); }

    /// Waits for the refresh under way to end; false when none ended in time.
    bool waitForRefresh(QSignalSpy &updated) const { return updated.wait(20000); }

    QTemporaryDir dir;
    StoreFixture store;
    QXUtility utility;
    QXMainHelper main;
    ManualOneShotTimer *timer = nullptr;
    FakeReachability *reachability = nullptr;
};

} // namespace

class MainHelperTest : public QObject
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

    // Every edit of the list keeps the model consistent for its views.
    void modelStaysConsistentUnderEveryEdit()
    {
        TestHttpServer server;
        MainFixture f(server, false);
        QAbstractItemModelTester tester(&f.main, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(f.codes(), (QStringList {"USD", "EUR", "JPY"}));
        f.main.setInputText(QStringLiteral("12.5"));
        f.main.convertRate();
        f.main.selectCurrencyAtIndex(2);
        f.main.moveCurrency(0, 2);
        QCOMPARE(f.codes(), (QStringList {"EUR", "JPY", "USD"}));
        f.main.moveCurrency(2, 0);
        QCOMPARE(f.codes(), (QStringList {"USD", "EUR", "JPY"}));
        f.main.btnSort_Click();
        f.main.dragCurrency(0, 1);
        f.main.dragCurrency(1, 2);
        f.main.endDragCurrency();
        QCOMPARE(f.codes(), (QStringList {"EUR", "JPY", "USD"}));
        f.main.btnSort_Click();
        f.main.deleteCurrencyAtIndex(1);
        f.store.profile.setOftenCurrency(QStringLiteral("EUR,USD,GBP,CHF"));
        f.main.addCurrencyDidCompleted();
        QCOMPARE(f.codes(), (QStringList {"EUR", "USD", "GBP", "CHF"}));
        f.main.reloadForLanguageChange();
        f.main.reloadForThemeChange();
        while (f.main.rowCount() > 0)
            f.main.deleteCurrencyAtIndex(0);
        QCOMPARE(f.main.fromCurrencyCode(), QString());
    }

    // The rows show what the screen needs: the source has no chart button, and sort mode shows none at all.
    void rowRoles()
    {
        TestHttpServer server;
        MainFixture f(server, false);
        QCOMPARE(f.role(0, QXMainHelper::IsSourceRole).toBool(), true);
        QCOMPARE(f.role(0, QXMainHelper::ChartVisibleRole).toBool(), false);
        QCOMPARE(f.role(1, QXMainHelper::ChartVisibleRole).toBool(), true);
        QCOMPARE(f.role(1, QXMainHelper::NameRole).toString(), QStringLiteral("EUR - CurrencyFullName_eur"));
        QVERIFY(f.role(1, QXMainHelper::AmountRole).toString().startsWith(QStringLiteral("€ 89.89")));

        QSignalSpy changed(&f.main, &QAbstractItemModel::dataChanged);
        f.main.btnSort_Click();
        QVERIFY(f.main.sorting());
        QVERIFY(!changed.isEmpty());
        for (int row = 0; row < f.main.rowCount(); ++row)
            QCOMPARE(f.role(row, QXMainHelper::ChartVisibleRole).toBool(), false);

        // Choosing another source moves the missing chart button with it.
        f.main.btnSort_Click();
        f.main.selectCurrencyAtIndex(1);
        QCOMPARE(f.role(0, QXMainHelper::ChartVisibleRole).toBool(), true);
        QCOMPARE(f.role(1, QXMainHelper::ChartVisibleRole).toBool(), false);
        QCOMPARE(f.main.fromCurrencyCode(), QStringLiteral("EUR"));
    }

    // A drag in sort mode moves the row live and saves the order once, at the drop.
    void dragSavesOnceAtTheDrop()
    {
        TestHttpServer server;
        MainFixture f(server, false);
        f.main.dragCurrency(0, 1);
        QCOMPARE(f.codes(), (QStringList {"USD", "EUR", "JPY"}));
        QVERIFY2(!f.main.sorting(), "outside sort mode rows do not move");

        f.main.btnSort_Click();
        QSignalSpy saved(&f.store.profile, &QXProfile::watchStateSaved);
        f.main.dragCurrency(0, 1);
        f.main.dragCurrency(1, 2);
        QCOMPARE(saved.count(), 0);
        f.main.endDragCurrency();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(f.store.profile.oftenCurrency(), QStringLiteral("EUR,JPY,USD"));
        f.store.profile.loadAllProfileInfo();
        QCOMPARE(f.store.profile.oftenCurrency(), QStringLiteral("EUR,JPY,USD"));

        // A drag that ends where it began saves nothing.
        f.main.dragCurrency(0, 1);
        f.main.dragCurrency(1, 0);
        f.main.endDragCurrency();
        QCOMPARE(saved.count(), 1);
    }

    // The refresh: spinner up while it runs, then the rows, the source and the label show the new rates.
    void refreshUpdatesRatesAndLabel()
    {
        TestHttpServer server;
        MainFixture f(server);
        f.store.profile.setRateLastUpdateTime(0); // never refreshed: the label has no date
        QCOMPARE(f.main.lastUpdateText(), QStringLiteral("LastUpdatedTime"));
        QSignalSpy updating(&f.main, &QXMainHelper::updatingChanged);
        QSignalSpy updated(&f.main, &QXMainHelper::currencyRateUpdated);
        QSignalSpy label(&f.main, &QXMainHelper::lastUpdateTextChanged);

        f.main.btnRefresh_Click();
        QVERIFY(f.main.updating());
        QVERIFY(f.waitForRefresh(updated));
        QCOMPARE(updated.first().first().toBool(), true);
        QVERIFY(!f.main.updating());
        QCOMPARE(updating.count(), 2);
        QCOMPARE(label.count(), 1);
        QVERIFY(f.main.lastUpdateText().contains(
            QRegularExpression(QStringLiteral("^LastUpdatedTime\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))));
        QCOMPARE(f.main.arrCurrency().at(1).rate, 0.9268);
        QCOMPARE(f.main.arrCurrency().at(1).convertValue, 100.0 / 1.0 * 0.9268);
        QCOMPARE(f.main.arrCurrency().at(2).convertValue, 100.0 / 1.0 * 156.27);
        QVERIFY(f.role(2, QXMainHelper::AmountRole).toString().contains(QStringLiteral("15,627")));
    }

    // The source's own record is refreshed too, so amounts typed for a refreshed source convert at the new rate.
    void refreshRereadsTheSourceRate()
    {
        TestHttpServer server;
        MainFixture f(server);
        f.main.selectCurrencyAtIndex(1); // EUR
        QCOMPARE(f.utility.fromCurrency()->rate, 0.8989);
        QSignalSpy updated(&f.main, &QXMainHelper::currencyRateUpdated);
        f.main.updateCurrencyRate();
        QVERIFY(f.waitForRefresh(updated));
        QCOMPARE(f.utility.fromCurrency()->rate, 0.9268);
        QCOMPARE(f.main.arrCurrency().at(0).convertValue, 100.0 / 0.9268 * 1.0);
    }

    // Without network nothing starts and nothing on screen changes; when it comes back a refresh starts at once.
    void reachabilityGatesAndTriggersRefreshes()
    {
        TestHttpServer server;
        MainFixture f(server, false);
        QSignalSpy updating(&f.main, &QXMainHelper::updatingChanged);
        f.main.btnRefresh_Click();
        f.main.continueUpdateCurrencyRate();
        QVERIFY(f.timer->fire());
        QCOMPARE(updating.count(), 0);
        QVERIFY(server.requests().isEmpty());

        // Reachable again: the pending activation refresh gives way to an immediate one.
        f.main.continueUpdateCurrencyRate();
        QSignalSpy updated(&f.main, &QXMainHelper::currencyRateUpdated);
        f.reachability->announce(true);
        QVERIFY(f.main.updating());
        QVERIFY(!f.timer->isActive());
        QVERIFY(f.waitForRefresh(updated));
        QCOMPARE(server.requests().size(), 2); // EUR and JPY; USD needs no request

        // Losing the network starts nothing.
        f.reachability->announce(false);
        QVERIFY(!f.main.updating());
    }

    // Each activation arms the 3-second timer again, so quick switches start one refresh.
    void activationsWithinTheDelayStartOneRefresh()
    {
        TestHttpServer server;
        MainFixture f(server);
        f.main.continueUpdateCurrencyRate();
        f.main.continueUpdateCurrencyRate();
        QCOMPARE(f.timer->starts, 2);
        QCOMPARE(f.timer->interval, std::chrono::milliseconds(3000));
        QVERIFY(server.requests().isEmpty());

        QSignalSpy updated(&f.main, &QXMainHelper::currencyRateUpdated);
        QVERIFY(f.timer->fire());
        QVERIFY(!f.timer->fire());
        QVERIFY(f.waitForRefresh(updated));
        QVERIFY(!updated.wait(300));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(server.requests().size(), 2);
    }

    // A currency added on the add-currency screen starts exactly one refresh; an edit that only removes starts
    // none, and neither does a refresh request while one runs.
    void addingACurrencyStartsOneRefresh()
    {
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDXAU=x")), Reply::fixture(QStringLiteral("usdxau_3mo.json")));
        MainFixture f(server);
        QSignalSpy updated(&f.main, &QXMainHelper::currencyRateUpdated);

        f.main.btnAdd_Click();
        f.store.profile.setOftenCurrency(QStringLiteral("USD,EUR"));
        f.main.addCurrencyDidCompleted();
        QVERIFY(!f.main.updating());

        f.main.btnAdd_Click();
        QCOMPARE(f.main.tmpOftenCurrency(), QStringLiteral("USD,EUR"));
        f.store.profile.setOftenCurrency(QStringLiteral("USD,EUR,XAU"));
        f.main.addCurrencyDidCompleted();
        QVERIFY(f.main.updating());
        emit f.main.rateUpdateRequested(); // the refresh that runs covers it
        QVERIFY(f.waitForRefresh(updated));
        QVERIFY(!updated.wait(300));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(server.requests().size(), 2); // EUR and XAU
        QVERIFY(f.main.arrCurrency().at(2).rate != 0.0);
    }

    // In a locale with "," as decimal separator the keyboard's result 1.234,5 is the amount 1234.5 in engine
    // form, converted and stored as such; the field shows the local form.
    void keyboardResultsInACommaLocale()
    {
        QXExpression::setLocale(QStringLiteral("de_DE"));
        TestHttpServer server;
        MainFixture f(server, false);
        QXNumberKeyboard *keyboard = f.main.numberKeyboardObject();
        QVERIFY(keyboard);
        QCOMPARE(keyboard->decimalSeparator(), QStringLiteral(","));
        for (const int code : {12, 2, 3, 4, 5, 11, 6}) // clear, 1 2 3 4, point, 5
            keyboard->keyboardClickWithKey(code);
        QCOMPARE(f.main.amountText(), QStringLiteral("1.234,5"));
        QCOMPARE(f.main.inputText(), QStringLiteral("1234.5"));
        QCOMPARE(f.store.profile.defaultMoney(), QStringLiteral("1234.5"));
        QCOMPARE(f.main.arrCurrency().at(0).convertValue, 1234.5);
        QCOMPARE(f.role(1, QXMainHelper::AmountRole).toString(), QStringLiteral("€ 1.109,69"));

        // A new keyboard (a theme change) starts from the field as it is shown.
        f.main.reloadForThemeChange();
        QVERIFY(f.main.numberKeyboardObject() != keyboard);
        f.main.numberKeyboardObject()->keyboardClickWithKey(14); // +
        f.main.numberKeyboardObject()->keyboardClickWithKey(2); // 1
        f.main.numberKeyboardObject()->keyboardClickWithKey(18); // =
        QCOMPARE(f.main.amountText(), QStringLiteral("1.235,5"));
        QCOMPARE(f.main.inputText(), QStringLiteral("1235.5"));
        QXExpression::setLocale(QStringLiteral("en_US"));
    }

    void lastUpdatedDate_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("never") << qint64(0) << QString();
        QTest::newRow("negative") << qint64(-5) << QString();
        QTest::newRow("one second") << qint64(1) << QStringLiteral("1970-01-01 00:00");
        QTest::newRow("afternoon") << qint64(1709647620) << QStringLiteral("2024-03-05 14:07");
    }

    // The date in the local time zone (UTC here) as four-digit year, month, day, 24-hour time.
    void lastUpdatedDate()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(QXMainHelper::lastUpdatedDateText(seconds), text);
    }

    // The keyboard comes and goes; choosing a row, opening another screen or the review prompt put it away.
    void keyboardVisibility()
    {
        TestHttpServer server;
        MainFixture f(server, false);
        QCOMPARE(f.main.curOperation(), 0);
        QSignalSpy shown(&f.main, &QXMainHelper::keyboardShownChanged);
        f.main.btnKeyboard_Click();
        QCOMPARE(f.main.curOperation(), 1);
        f.main.selectCurrencyAtIndex(0);
        QCOMPARE(f.main.curOperation(), 0);
        f.main.btnInput_Click();
        f.main.viewWillDisappear();
        QCOMPARE(f.main.curOperation(), 0);
        f.main.btnInput_Click();
        f.main.rateViewWillShow();
        QCOMPARE(f.main.curOperation(), 0);
        QCOMPARE(shown.count(), 6);
    }
};

QTEST_MAIN(MainHelperTest)
#include "tst_mainhelper.moc"
