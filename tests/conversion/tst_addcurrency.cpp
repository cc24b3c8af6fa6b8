// The add-currency screen: the real QML over QXAddCurrencyController, a real encrypted store in a temporary
// directory, driven by taps and typing. The search timer is one the test fires itself.
#include "MainHelperDoubles.h"
#include "QXAddCurrencyController.h"
#include "QXCellHelper.h"
#include "QXCurrencyItemModel.h"
#include "QXMainHelper.h"
#include "QXUtility.h"
#include "ScreenWindow.h"
#include "StoreFixture.h"
#include "TestHttpServer.h"
#include "TestLanguage.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The screen under test, loaded from the application's resources.
const QUrl kScreen(QStringLiteral("qrc:/Tivora/Conversion/AddCurrencyScreen.qml"));

/// The store, the conversion core and the screen, with the list and source a test asks for. The main screen's
/// add button is stood in for: the list text as it was is kept before the screen opens.
struct AddCurrency {
    // Saves the often-used list and the source to the store before the utility and main helper are
    // primed from them. The timer is moved into the controller; `timer` keeps a raw pointer that
    // stays valid as long as the controller lives. The model tester checks every change the model
    // reports and fails the running test on any breach.
    AddCurrency(const QString &often, const QString &from)
        : store(dir.path()), utility(store.dbHelper, store.profile), main(utility, store.dbHelper, store.profile)
    {
        store.open();
        store.profile.setOftenCurrency(often);
        store.profile.savePrileInfo(QXProfile::OftenCurrency);
        store.profile.setFromCurrency(from);
        store.profile.savePrileInfo(QXProfile::FromCurrency);
        utility.reloadFromCurrency();
        main.getOftenUsedCurrency();
        main.setTmpOftenCurrency(store.profile.oftenCurrency());

        auto manual = std::make_unique<ManualOneShotTimer>();
        timer = manual.get();
        controller = std::make_unique<QXAddCurrencyController>(
            store.dbHelper, store.profile, QXLanguageHelper::share(), &main, std::move(manual));
        tester = std::make_unique<QAbstractItemModelTester>(
            controller->currencyModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Loads the QML with the controller as its backing object; on failure the loader's error is
    // logged and false returned, so callers can QVERIFY it.
    bool open()
    {
        const QString error = screen.load(kScreen, controller.get());
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return error.isEmpty();
    }

    QAbstractItemModel &model() const { return *controller->currencyModel(); }

    /// The codes the list shows, in order.
    QStringList shownCodes() const
    {
        QStringList codes;
        // Reads each row's short-name role from column 0, in the model's order.
        for (int row = 0; row < model().rowCount(); ++row)
            codes << model().index(row, 0).data(QXCurrencyItemModel::ShortNameRole).toString();
        return codes;
    }

    /// The row of `code` as the screen draws it, scrolled into view.
    QQuickItem *row(const QString &code)
    {
        const QStringList codes = shownCodes();
        const int index = int(codes.indexOf(code));
        // A code the list does not show yields no row, and the helpers treat that as absent.
        if (index < 0)
            return nullptr;
        QQuickItem *list = screen.item(QStringLiteral("addCurrencyList"));
        // Only rows in view have delegates, so the list is first centred on the index and laid out
        // at once; only then can the row be found by its object name.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1 /* Center */));
        QMetaObject::invokeMethod(list, "forceLayout");
        return screen.item(QStringLiteral("addCurrencyRow_") + code);
    }

    /// Taps the row of `code`.
    void tap(const QString &code)
    {
        QQuickItem *item = row(code);
        // QVERIFY2 here returns from this helper, not from the test, but the failure is still
        // recorded and the test fails.
        QVERIFY2(item, qPrintable(QStringLiteral("no row of ") + code));
        screen.click(item);
    }

    /// Whether the row of `code` shows its tick.
    bool ticked(const QString &code)
    {
        QQuickItem *item = row(code);
        // Ticked means both the row's checked property and its tick drawn in the theme colour; a
        // missing row counts as not ticked.
        return item && item->property("checked").toBool()
            && screen.item(QStringLiteral("addCurrencyCheck_") + code)->property("color").value<QColor>()
            == controller->themeColor();
    }

    void type(const QString &text)
    {
        QQuickItem *field = screen.item(QStringLiteral("addCurrencySearchField"));
        // The field is clicked only when it lacks focus, so a second call goes on typing after the
        // text already there.
        if (!field->hasActiveFocus())
            screen.click(field);
        for (const QChar character : text)
            QTest::keyClick(&screen.window, character.toLatin1());
    }

    /// The often-used text as stored in the database.
    QString storedList()
    {
        // A fresh profile read from the database, so the check sees what was saved rather than the
        // profile held in memory.
        QXProfile reread(store.dbHelper, store.defaults);
        reread.loadAllProfileInfo();
        return reread.oftenCurrency();
    }

    // Construction follows this order: the directory before the store that uses its path, the
    // store before the utility and main helper that take its parts, the controller before its
    // model's tester. Destruction runs backwards, so the screen goes first.
    QTemporaryDir dir;
    StoreFixture store;
    QXUtility utility;
    QXMainHelper main;
    // Owned by the controller; only the test's handle to fire it or read its starts and interval.
    ManualOneShotTimer *timer = nullptr;
    std::unique_ptr<QXAddCurrencyController> controller;
    std::unique_ptr<QAbstractItemModelTester> tester;
    ScreenWindow screen;
};

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(item);
    // An item without an accessible interface gives an empty name.
    return interface ? interface->text(QAccessible::Name) : QString();
}

} // namespace

class AddCurrencyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points standard paths at test locations, so nothing touches the user's own
        // data.
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
        clearProxyVariables();
        sharedLanguageHelper();
    }

    void init()
    {
        failOnQmlWarnings();
        // Every test starts in English and the light appearance, since some switch them.
        sharedLanguageHelper().loadLanguage(QStringLiteral("en"));
        QXCellHelper::share()->setAppearance(QXCellHelper::Appearance::Light);
    }

    void listsEveryCurrencyByCode()
    {
        AddCurrency f(QStringLiteral("USD,EUR,JPY"), QStringLiteral("USD"));
        QVERIFY(f.open());
        const QStringList codes = f.shownCodes();
        // All 264 currencies are listed, in ascending code order.
        QCOMPARE(codes.size(), 264);
        QStringList sorted = codes;
        sorted.sort();
        QCOMPARE(codes, sorted);
        // A row reads code, dash, then name; EUR, in the list, is ticked and GBP, outside it, is
        // not.
        QCOMPARE(f.row(QStringLiteral("EUR"))->property("name").toString(), QStringLiteral("EUR - Euro"));
        QVERIFY(f.ticked(QStringLiteral("EUR")));
        QVERIFY(!f.ticked(QStringLiteral("GBP")));
    }

    // Taps add at the end and remove wherever the code stands; each is saved at once; a code that is part of
    // a longer one (or the reverse) never counts as it.
    void tapsToggleWholeCodes_data()
    {
        QTest::addColumn<QString>("often");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("lists");

        // Each tap's expected list stands at the same index in `lists`; a removed code tapped
        // again goes to the end, not back to its old place.
        QTest::newRow("remove the first, append it again")
            << "USD,EUR,JPY" << QStringList {"USD", "USD"} << QStringList {"EUR,JPY", "EUR,JPY,USD"};
        QTest::newRow("remove the middle and the last")
            << "USD,EUR,JPY" << QStringList {"EUR", "JPY"} << QStringList {"USD,JPY", "USD"};
        QTest::newRow("remove the only one") << "EUR" << QStringList {"EUR", "EUR"} << QStringList {"", "EUR"};
        // USDT is added beside USD and removed without touching it, so codes are matched whole
        // between the commas.
        QTest::newRow("USDT beside USD") << "USD,EUR" << QStringList {"USDT", "USD", "USDT"}
                                         << QStringList {"USD,EUR,USDT", "EUR,USDT", "EUR"};
        QTest::newRow("USD beside USDT") << "USDT,EUR" << QStringList {"USD", "USDT"}
                                         << QStringList {"USDT,EUR,USD", "EUR,USD"};
        QTest::newRow("AE beside AED") << "AED,EUR" << QStringList {"AE", "AED", "AE"}
                                       << QStringList {"AED,EUR,AE", "EUR,AE", "EUR"};
        QTest::newRow("AED beside AE") << "AE" << QStringList {"AED", "AE"} << QStringList {"AE,AED", "AED"};
    }

    void tapsToggleWholeCodes()
    {
        QFETCH(QString, often);
        QFETCH(QStringList, taps);
        QFETCH(QStringList, lists);
        // The source is the first code of the list.
        AddCurrency f(often, often.section(u',', 0, 0));
        QVERIFY(f.open());
        for (qsizetype i = 0; i < taps.size(); ++i) {
            f.tap(taps[i]);
            QCOMPARE(f.store.profile.oftenCurrency(), lists[i]);
            // Checks the profile in memory and the stored copy alike, since every tap is saved at
            // once.
            QCOMPARE(f.storedList(), lists[i]);
            // Every code's tick says whether it is in the list, the neighbours of the tapped one included.
            for (const char *code : {"USD", "USDT", "AE", "AED", "EUR", "JPY"})
                QCOMPARE(f.ticked(QString::fromLatin1(code)), lists[i].split(u',').contains(QString::fromLatin1(code)));
        }
    }

    void ticksAgreeInTheFilteredAndTheFullList()
    {
        AddCurrency f(QStringLiteral("USD,EUR,JPY"), QStringLiteral("USD"));
        QVERIFY(f.open());
        // USDT is ticked in the full list before any filtering.
        f.tap(QStringLiteral("USDT"));
        QVERIFY(f.ticked(QStringLiteral("USDT")));

        f.type(QStringLiteral("usd"));
        // fire returns false when no search is armed, so this also checks that the typing armed
        // one.
        QVERIFY(f.timer->fire());
        // "usd" matches USD and USDT regardless of letter case.
        QCOMPARE(f.shownCodes(), QStringList({"USD", "USDT"}));
        QVERIFY(f.ticked(QStringLiteral("USD")));
        QVERIFY(f.ticked(QStringLiteral("USDT")));

        // Untick in the filtered list: the filtered row follows, and so does the full list afterwards.
        f.tap(QStringLiteral("USD"));
        // USD leaves the list from the front while USDT, added at the end, stays.
        QCOMPARE(f.store.profile.oftenCurrency(), QStringLiteral("EUR,JPY,USDT"));
        QVERIFY(!f.ticked(QStringLiteral("USD")));
        QVERIFY(f.ticked(QStringLiteral("USDT")));

        f.screen.click(f.screen.item(QStringLiteral("addCurrencySearchCancel")));
        // Cancel brings back all 264 rows, with the tick changes made while filtering.
        QCOMPARE(f.shownCodes().size(), 264);
        QVERIFY(!f.ticked(QStringLiteral("USD")));
        QVERIFY(f.ticked(QStringLiteral("USDT")));
        QVERIFY(f.ticked(QStringLiteral("EUR")));

        // Tick in the full list, then filter: the filtered row shows it.
        f.tap(QStringLiteral("USD"));
        f.type(QStringLiteral("US"));
        QVERIFY(f.timer->fire());
        QVERIFY(f.ticked(QStringLiteral("USD")));
        // USD, ticked again, goes after USDT at the end.
        QCOMPARE(f.store.profile.oftenCurrency(), QStringLiteral("EUR,JPY,USDT,USD"));
    }

    // Only the text of the last keystroke is searched, once the pause has passed; codes and localised names
    // match in any letter case.
    void searchFindsCodesAndNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // "Euro", "Ethereum Classic", "Moldovan Leu", "Romanian Leu", "Veritaseum".
        const QStringList eu {"ETC", "EUR", "MDL", "RON", "VERI"};
        QTest::newRow("eu") << "en"
                            << "eu" << eu;
        QTest::newRow("EU") << "en"
                            << "EU" << eu;
        QTest::newRow("eU") << "en"
                            << "eU" << eu;
        QTest::newRow("code only") << "en"
                                   << "jp" << QStringList {"JPY"};
        QTest::newRow("nothing") << "en"
                                 << "qqq" << QStringList {};
        // The names of the interface language: "Schweizer Franken" in German.
        QTest::newRow("German name") << "de"
                                     << "schweizer" << QStringList {"CHF"};
    }

    void searchFindsCodesAndNames()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        // The language is set before the screen opens, so the names the search matches are the
        // localised ones.
        sharedLanguageHelper().loadLanguage(language);
        AddCurrency f(QStringLiteral("USD,EUR,JPY"), QStringLiteral("USD"));
        QVERIFY(f.open());

        f.type(text);
        // Typing alone changes nothing: every keystroke re-arms the half-second pause.
        QCOMPARE(f.shownCodes().size(), 264);
        QVERIFY(f.controller->searchPending());
        // One start per keystroke: "eu" arms the timer twice, each time for 500 ms.
        QCOMPARE(f.timer->starts, int(text.size()));
        QCOMPARE(f.timer->interval, std::chrono::milliseconds(500));

        QVERIFY(f.timer->fire());
        QVERIFY(!f.controller->searchPending());
        QCOMPARE(f.shownCodes(), codes);
        // Filtering stays on after a search that matched nothing, as in the "qqq" row.
        QCOMPARE(f.controller->filtering(), true);
    }

    void clearingTheTextShowsEverythingAfterThePause()
    {
        AddCurrency f(QStringLiteral("USD,EUR,JPY"), QStringLiteral("USD"));
        QVERIFY(f.open());
        f.type(QStringLiteral("eu"));
        QVERIFY(f.timer->fire());
        // "eu" leaves the five currencies listed in the search test.
        QCOMPARE(f.shownCodes().size(), 5);

        QTest::keyClick(&f.screen.window, Qt::Key_Backspace);
        QTest::keyClick(&f.screen.window, Qt::Key_Backspace);
        // Two backspaces empty the field, but the five rows stay until the pause has passed; then
        // all 264 return and filtering ends.
        QCOMPARE(f.shownCodes().size(), 5);
        QVERIFY(f.timer->fire());
        QCOMPARE(f.shownCodes().size(), 264);
        QVERIFY(!f.controller->filtering());
    }

    // Cancel empties the field, ends editing, drops a search still pending and shows every currency.
    void cancelRestoresTheFullList_data()
    {
        QTest::addColumn<bool>("searched");
        QTest::addColumn<bool>("escape");
        // `searched` is whether the search ran before cancelling; `escape` cancels by the Escape
        // key in place of the button.
        QTest::newRow("right after typing") << false << false;
        QTest::newRow("after the search ran") << true << false;
        QTest::newRow("by the Escape key") << true << true;
    }

    void cancelRestoresTheFullList()
    {
        QFETCH(bool, searched);
        QFETCH(bool, escape);
        AddCurrency f(QStringLiteral("USD,EUR,JPY"), QStringLiteral("USD"));
        QVERIFY(f.open());
        QSignalSpy closed(f.controller.get(), &QXAddCurrencyController::closeRequested);
        QQuickItem *cancel = f.screen.item(QStringLiteral("addCurrencySearchCancel"));
        QQuickItem *field = f.screen.item(QStringLiteral("addCurrencySearchField"));
        // Cancel is hidden until the field is edited.
        QVERIFY(!cancel->isVisible());

        f.type(QStringLiteral("eu"));
        if (searched)
            QVERIFY(f.timer->fire());
        QVERIFY(cancel->isVisible());
        QCOMPARE(accessibleName(cancel), QStringLiteral("Cancel"));
        if (escape)
            QTest::keyClick(&f.screen.window, Qt::Key_Escape);
        else
            f.screen.click(cancel);

        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(!cancel->isVisible());
        QVERIFY(!f.controller->searchPending());
        QVERIFY(!f.controller->filtering());
        QCOMPARE(f.shownCodes().size(), 264);
        // Cancel clears the search without closing the screen.
        QCOMPARE(closed.size(), 0);

        // Without a search, Escape is done.
        if (escape) {
            // A second Escape, with no search left, asks to close.
            QTest::keyClick(&f.screen.window, Qt::Key_Escape);
            QCOMPARE(closed.size(), 1);
        }
    }

    void theHideArrowEndsEditing()
    {
        AddCurrency f(QStringLiteral("USD,EUR,JPY"), QStringLiteral("USD"));
        QVERIFY(f.open());
        QQuickItem *bar = f.screen.item(QStringLiteral("inputAccessoryBar"));
        QQuickItem *field = f.screen.item(QStringLiteral("addCurrencySearchField"));
        // The accessory bar shows only while the field is being edited, 31 pixels high, its hide
        // arrow in the theme colour.
        QVERIFY(!bar->isVisible());
        f.type(QStringLiteral("e"));
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->height(), 31.0);
        QCOMPARE(f.screen.item(QStringLiteral("keyboardHideArrow"))->property("color").value<QColor>(),
            f.controller->themeColor());

        f.screen.click(f.screen.item(QStringLiteral("keyboardHideArrow")));
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(!bar->isVisible());
        // The text stays and its search still runs.
        QCOMPARE(field->property("text").toString(), QStringLiteral("e"));
        // Hiding the keyboard keeps the text and leaves its search pending.
        QVERIFY(f.controller->searchPending());

        // Dragging the list ends editing too.
        f.type(QStringLiteral("u"));
        QVERIFY(field->hasActiveFocus());
        QQuickItem *list = f.screen.item(QStringLiteral("addCurrencyList"));
        const QPoint from = ScreenWindow::centreOf(list);
        QTest::mousePress(&f.screen.window, Qt::LeftButton, {}, from);
        // Ten 12-pixel steps, 16 ms apart, drag the list 120 pixels upward; the drag ends editing
        // while the text, "e" then "u", stays "eu".
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&f.screen.window, from - QPoint(0, 12 * step), 16);
        QTest::mouseRelease(&f.screen.window, Qt::LeftButton, {}, from - QPoint(0, 120), 16);
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(!bar->isVisible());
        QCOMPARE(field->property("text").toString(), QStringLiteral("eu"));
    }

    // Done hands the edit to the main screen's logic: the source follows the list, and a refresh starts only
    // when a currency was added, exactly once.
    void doneAppliesTheEdit_data()
    {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("requests");

        // The target of the USD-to-`code` series over three months at daily interval.
        const auto fiat = [](const QString &code) {
            return TestHttpServer::fiatTarget(QStringLiteral("USD") + code + QStringLiteral("=x"), "3mo", "1d");
        };
        QTest::newRow("no change") << QStringList {} << "USD" << QStringList {};
        QTest::newRow("added and removed again") << QStringList {"GBP", "GBP"} << "USD" << QStringList {};
        // Adding GBP fetches every listed currency but the source, in list order: EUR, JPY, then
        // GBP.
        QTest::newRow("one added") << QStringList {"GBP"} << "USD"
                                   << QStringList {fiat("EUR"), fiat("JPY"), fiat("GBP")};
        QTest::newRow("another removed") << QStringList {"JPY"} << "USD" << QStringList {};
        // Removing the source USD makes EUR, next in the list, the source.
        QTest::newRow("the source removed") << QStringList {"USD"} << "EUR" << QStringList {};
        QTest::newRow("the source removed, one added")
            << QStringList {"USD", "CHF"} << "EUR" << QStringList {fiat("EUR"), fiat("JPY"), fiat("CHF")};
        // An empty list leaves no source at all.
        QTest::newRow("everything removed") << QStringList {"USD", "EUR", "JPY"} << "" << QStringList {};
    }

    void doneAppliesTheEdit()
    {
        QFETCH(QStringList, taps);
        QFETCH(QString, source);
        QFETCH(QStringList, requests);

        TestHttpServer server;
        // Every request gets the same fixture, whatever its target.
        server.setFallback(TestHttpServer::Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        AddCurrency f(QStringLiteral("USD,EUR,JPY"), QStringLiteral("USD"));
        f.utility.setRateServiceSettings(server.settings());
        // The application starts a refresh for each request of the main screen's logic.
        int refreshesDone = 0;
        // Stands in for the application: each refresh request starts a rate update, and its
        // completion is counted.
        QObject::connect(&f.main, &QXMainHelper::rateUpdateRequested, &f.main, [&] {
            f.utility.updateCurrencyRate([&](bool) { ++refreshesDone; });
        });
        QSignalSpy refreshes(&f.main, &QXMainHelper::rateUpdateRequested);
        QVERIFY(f.open());
        // The root QML item's closeRequested, connected by signal name.
        QSignalSpy closed(f.screen.screen.get(), SIGNAL(closeRequested()));

        for (const QString &code : std::as_const(taps))
            f.tap(code);
        // The list after the taps, which the main screen must show once Done is pressed.
        const QString list = f.store.profile.oftenCurrency();
        f.screen.click(f.screen.item(QStringLiteral("addCurrencyDone")));

        QCOMPARE(closed.size(), 1);
        QCOMPARE(f.store.profile.fromCurrency(), source);
        // The utility has no source currency when the list was emptied, hence the empty string.
        QCOMPARE(f.utility.fromCurrency() ? f.utility.fromCurrency()->shortName : QString(), source);
        QStringList shown;
        for (const QXCurrency &currency : f.main.arrCurrency())
            shown << currency.shortName;
        QCOMPARE(shown.join(u','), list);

        QCOMPARE(refreshes.size(), requests.isEmpty() ? 0 : 1);
        // The window reports the sheet's closing too: nothing more happens.
        f.main.addCurrencyDidCompleted();
        QCOMPARE(refreshes.size(), requests.isEmpty() ? 0 : 1);
        if (!requests.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(refreshesDone, 1, 30000);
        // The server saw exactly the expected targets, in order, and none when nothing was added.
        QCOMPARE(server.requests(), requests);
    }

    void followsTheLanguageAndThePalette()
    {
        AddCurrency f(QStringLiteral("USD,EUR,JPY"), QStringLiteral("USD"));
        QVERIFY(f.open());
        QQuickItem *title = f.screen.item(QStringLiteral("addCurrencyTitle"));
        QQuickItem *done = f.screen.item(QStringLiteral("addCurrencyDone"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Add Currency"));
        QCOMPARE(accessibleName(done), QStringLiteral("Done"));
        QCOMPARE(accessibleName(f.row(QStringLiteral("CHF"))), QStringLiteral("CHF - Swiss Franc"));
        // The light appearance colours of the screen and its header.
        QCOMPARE(f.screen.screen->property("color").value<QColor>(), QColor(242, 242, 247));
        QCOMPARE(
            f.screen.item(QStringLiteral("addCurrencyHeader"))->property("color").value<QColor>(), QColor(0, 121, 255));

        sharedLanguageHelper().loadLanguage(QStringLiteral("de"));
        // Switching the language relabels the open screen, names and accessible texts included,
        // without reopening it.
        QCOMPARE(title->property("text").toString(), QStringLiteral("Währung hinzufügen"));
        QCOMPARE(accessibleName(done), QStringLiteral("Fertig"));
        QCOMPARE(f.row(QStringLiteral("CHF"))->property("name").toString(), QStringLiteral("CHF - Schweizer Franken"));
        QCOMPARE(accessibleName(f.screen.item(QStringLiteral("addCurrencySearchField"))), QStringLiteral("Suchen"));
        QCOMPARE(
            accessibleName(f.screen.item(QStringLiteral("keyboardHideArrow"))), QStringLiteral("Tastatur ausblenden"));

        QXCellHelper::share()->setAppearance(QXCellHelper::Appearance::Dark);
        // In the dark appearance the screen turns black, and a listed row (EUR) is drawn in
        // another colour than an unlisted one (GBP).
        QCOMPARE(f.screen.screen->property("color").value<QColor>(), QColor(0, 0, 0));
        QCOMPARE(f.row(QStringLiteral("GBP"))->property("color").value<QColor>(), QColor(28, 28, 30));
        QCOMPARE(f.row(QStringLiteral("EUR"))->property("color").value<QColor>(), QColor(44, 44, 46));
    }
};

QTEST_MAIN(AddCurrencyTest)
#include "tst_addcurrency.moc"
