// The settings, the about screen and the review prompt in the real application: reached from the main screen,
// followed by it, and the companion watch told after a refresh.
#include "AppFixture.h"
#include "QXConfigController.h"
#include "QXLinkOpener.h"
#include "QXNumberKeyboard.h"
#include "QXRateHelper.h"
#include "QXSoundPlayer.h"
#include "QmlWarnings.h"
#include "TestHttpServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>

namespace
{

/// Records the links instead of opening them.
class RecordingLinkOpener : public QXLinkOpener
{
public:
    // Each URL passed to openUrl, in call order.
    QList<QUrl> opened;
    // Reports every link as openable, so the link rows go on to call openUrl.
    bool canOpenUrl(const QUrl &) const override { return true; }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

// Looks an item up below a parent and returns null when either is missing. It logs the missing
// name, so a later failed comparison can be traced to the item that was not found.
QQuickItem *child(QQuickItem *parent, const char *objectName)
{
    QQuickItem *found = parent ? ScreenshotRunner::findItem(parent, QString::fromLatin1(objectName)) : nullptr;
    if (!found)
        qWarning() << "no item" << objectName << "in" << parent;
    return found;
}

// Gives an empty string for a null item, so a missing item fails the comparison instead of
// crashing the test.
QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

/// Waits until the stack of screens has finished moving.
bool settled(const AppFixture &f)
{
    QQuickItem *stack = f.item(QStringLiteral("stackView"));
    // False when there is no stack, or when it is still busy after 5 seconds.
    return stack && QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 5000);
}

/// Opens the settings with the main screen's settings button.
bool openSettings(AppFixture &f)
{
    f.click(f.item(QStringLiteral("settingsButton")));
    // True only when the settings screen has appeared and the stack transition has finished.
    return QTest::qWaitFor([&f] { return f.item(QStringLiteral("settingsScreen")); }, 5000) && settled(f);
}

/// Chooses entry `row` in the settings' picker for the row `key`.
bool choose(AppFixture &f, const QString &key, int row)
{
    // Opens the picker for a settings row and waits until the sheet's bottom edge meets the
    // window's bottom edge, i.e. it has fully risen. It then clicks the entry. Returns false if
    // the sheet never rises or the entry is missing, so the caller's QVERIFY fails.
    f.click(f.item(QStringLiteral("settingsRow_") + key));
    QQuickItem *sheet = f.item(QStringLiteral("pickerSheet"));
    if (!sheet || !QTest::qWaitFor([&] { return qFuzzyCompare(sheet->y() + sheet->height(), f.window()->height()); }))
        return false;
    QQuickItem *entry = f.item(QStringLiteral("pickerRow_") + QString::number(row));
    if (!entry)
        return false;
    f.click(entry);
    return true;
}

// Loads a fresh profile from the database and defaults. Checks against it see what was actually
// saved, not just the live profile's state.
std::unique_ptr<QXProfile> storedProfile(AppFixture &f)
{
    auto profile = std::make_unique<QXProfile>(f.services().dbHelper, f.services().defaults);
    profile->loadAllProfileInfo();
    return profile;
}

} // namespace

class AppSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode redirects the standard locations away from the user's own. The filter rule
        // silences the application's info-level log categories.
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
    }

    void init() { failOnQmlWarnings(); }

    void settingsAndAboutFromTheMainScreen()
    {
        AppFixture f;
        QVERIFY(f.start());
        RecordingLinkOpener opener;
        // The recorder replaces the real opener, so clicking a link row only appends the URL.
        f.services().setLinkOpener(&opener);

        QVERIFY(openSettings(f));
        QQuickItem *settings = f.item(QStringLiteral("settingsScreen"));
        // A QPointer becomes null when the controller is destroyed; the last check uses this to
        // prove the controller dies with the settings screen.
        const QPointer<QObject> controller = settings->property("controller").value<QObject *>();
        QVERIFY(qobject_cast<QXConfigController *>(controller));

        f.click(f.item(QStringLiteral("settingsRow_More")));
        QCOMPARE(opener.opened, QList<QUrl>({f.services().storeLinks.developerPageUrl()}));

        f.click(f.item(QStringLiteral("settingsRow_About")));
        QTRY_VERIFY(f.item(QStringLiteral("aboutScreen")));
        QVERIFY(settled(f));
        QQuickItem *about = f.item(QStringLiteral("aboutScreen"));
        QCOMPARE(text(child(about, "aboutName")), QStringLiteral("Tivora"));
        f.click(child(about, "aboutRow_PrivacyPolicy"));
        QCOMPARE(opener.opened.last(), f.services().storeLinks.privacyPolicyUrl());

        // Back twice: the about screen, then the settings go, and the settings' controller with them.
        f.click(child(about, "backButton"));
        QTRY_VERIFY(!f.item(QStringLiteral("aboutScreen")));
        QVERIFY(settled(f));
        // The settings screen's own back button pops it off the stack.
        f.click(child(f.item(QStringLiteral("settingsScreen")), "backButton"));
        QTRY_VERIFY(!f.item(QStringLiteral("settingsScreen")));
        QTRY_VERIFY(!controller);
    }

    void theBackKeyClosesThePickerFirst()
    {
        AppFixture f;
        QVERIFY(f.start());
        QVERIFY(openSettings(f));
        f.click(f.item(QStringLiteral("settingsRow_DecimalDigits")));
        QQuickItem *picker = f.item(QStringLiteral("picker"));
        QVERIFY(picker->property("opened").toBool());
        QTest::keyClick(f.window(), Qt::Key_Escape);
        // Checked without QTRY: the first Escape closes the picker at once and leaves the settings
        // screen in place. Only the second Escape leaves the settings.
        QVERIFY(!picker->property("opened").toBool());
        QVERIFY(f.item(QStringLiteral("settingsScreen")));
        QTest::keyClick(f.window(), Qt::Key_Escape);
        QTRY_VERIFY(!f.item(QStringLiteral("settingsScreen")));
    }

    void tenDecimalDigitsRedrawTheRows()
    {
        // One euro in dollars has more than ten decimals: 1 ÷ 0.8989.
        AppFixture f;
        QVERIFY(f.start(QStringLiteral("EUR,USD,JPY"), QStringLiteral("1")));
        // With the default digits, one dollar per euro-based row shows as 1.11.
        QCOMPARE(text(child(f.item(QStringLiteral("currencyRow_USD")), "rowAmount")), QStringLiteral("$ 1.11"));
        QVERIFY(openSettings(f));
        // Picker entry 10 stores 10 digits in the profile. The USD row then shows 1 ÷ 0.8989 =
        // 1.1124707976 at that length.
        QVERIFY(choose(f, QStringLiteral("DecimalDigits"), 10));
        QCOMPARE(storedProfile(f)->decimalDigitsd(), 10);
        QCOMPARE(text(child(f.item(QStringLiteral("currencyRow_USD")), "rowAmount")), QStringLiteral("$ 1.1124707976"));
    }

    void theTwelfthSwatchRepaintsTheMainScreen()
    {
        AppFixture f;
        QVERIFY(f.start());
        // The main screen's colour before any choice is 0, 121, 255.
        QCOMPARE(f.main().themeColor(), QColor(0, 121, 255));
        QVERIFY(openSettings(f));
        f.click(f.item(QStringLiteral("settingsRow_Theme")));
        QTRY_VERIFY(f.item(QStringLiteral("themeColor_11")));
        QVERIFY(settled(f));
        QQuickItem *swatch = f.item(QStringLiteral("themeColor_11"));
        // The list row fades in.
        QTRY_COMPARE(f.item(QStringLiteral("settingsRow_ThemeList"))->parentItem()->opacity(), 1.0);
        f.click(swatch);
        // The chosen colour is stored as three comma-separated decimal components, and the main
        // screen, its header and the settings header all take it at once.
        QCOMPARE(storedProfile(f)->themeColor(), QStringLiteral("0.0,86.0,111.0"));
        QCOMPARE(f.main().themeColor(), QColor(0, 86, 111));
        QCOMPARE(f.item(QStringLiteral("header"))->property("color").value<QColor>(), QColor(0, 86, 111));
        QCOMPARE(f.item(QStringLiteral("settingsHeader"))->property("color").value<QColor>(), QColor(0, 86, 111));
    }

    void aLanguageChangeRedrawsTheMainScreen()
    {
        AppFixture f;
        QVERIFY(f.start());
        QVERIFY(openSettings(f));
        QVERIFY(choose(f, QStringLiteral("Language"), 0)); // Deutsch
        QXLanguageHelper &language = f.services().languageHelper;
        QCOMPARE(language.currentFolder(), QStringLiteral("de"));
        QCOMPARE(storedProfile(f)->usedLanguage(), QStringLiteral("de"));
        QCOMPARE(text(f.item(QStringLiteral("navigatorTitle"))), QStringLiteral("Einstellungen"));
        QCOMPARE(text(f.item(QStringLiteral("settingsTitle_DecimalDigits"))), QStringLiteral("Nachkommastellen"));
        QCOMPARE(text(child(f.item(QStringLiteral("currencyRow_USD")), "rowName")),
            QStringLiteral("USD - ") + language.currencyFullName(QStringLiteral("USD")));
        QVERIFY(text(f.item(QStringLiteral("lastUpdateLabel")))
                    .startsWith(language.get(QStringLiteral("LastUpdatedTime"))));
        // The translation must differ from the English text, or the startsWith check above would
        // pass without any language change.
        QVERIFY(language.get(QStringLiteral("LastUpdatedTime")) != QStringLiteral("Last updated: "));
    }

    // Switching the sound off saves "0", and the keyboard the main screen builds next stays silent.
    void switchingTheSoundOffSavesZeroAndSilencesTheKeyboard()
    {
        AppFixture f;
        QVERIFY(f.start());
        QList<int> played;
        // Replaces a keyboard's sound sink with one that records each sound id played.
        const auto recordClicks = [&](QXNumberKeyboard *keyboard) {
            QVERIFY(keyboard);
            keyboard->soundPlayer().setSink([&played](int soundId) { played.append(soundId); });
        };
        recordClicks(f.main().numberKeyboardObject());
        f.main().numberKeyboardObject()->keyboardClickWithKey(7);
        // One key click with sound on plays exactly one sound.
        QCOMPARE(played.size(), 1);

        QVERIFY(openSettings(f));
        QObject *before = f.main().numberKeyboard();
        f.click(f.item(QStringLiteral("soundSwitch")));
        QVERIFY(!f.services().profile.needPlaySound());
        QVERIFY(!storedProfile(f)->needPlaySound());
        // Changing the sound setting makes the main screen build a new keyboard. The recorder must
        // therefore be installed again on the new one, and its silence is what is checked.
        QVERIFY(f.main().numberKeyboard() != before);
        played.clear();
        recordClicks(f.main().numberKeyboardObject());
        f.main().numberKeyboardObject()->keyboardClickWithKey(8);
        QVERIFY(played.isEmpty());
    }

    // Every return to the foreground counts, the launch does not; the tenth closes the keyboard at once and
    // shows the dialog a second later.
    void theReviewPromptOnTheTenthReturn()
    {
        AppFixture f;
        QVERIFY(f.start());
        QXRateHelper &rate = f.services().rateHelper;
        // openTime counts returns to the foreground and starts at 0, and the rate key is already
        // present in the defaults after start.
        QCOMPARE(rate.openTime(), 0.0);
        QVERIFY(f.services().defaults.containsKey(rate.rateKey()));

        QSignalSpy returns(f.app.get(), &AppDelegate::returnedToForeground);
        const auto returnToForeground = [&f] {
            f.app->applicationDidEnterBackground();
            f.app->applicationDidBecomeActive();
        };
        // The launch activation has no background step before it and must not be counted.
        f.app->applicationDidBecomeActive(); // the launch
        // Each pass goes to the background and back, adding one return, until nine are counted.
        while (returns.size() < 9)
            returnToForeground();
        QCOMPARE(rate.openTime(), 9.0);
        // The keyboard is shown, so the tenth return can be seen to close it.
        f.main().showNumberKeyboard();
        QVERIFY(f.main().keyboardShown());

        returnToForeground();
        QCOMPARE(returns.size(), 10);
        QVERIFY(!f.main().keyboardShown());
        // Right after the tenth return, the keyboard is gone but the dialog is not yet shown. QTRY
        // then waits for its delayed appearance.
        QVERIFY(!f.item(QStringLiteral("rateView")));
        QTRY_VERIFY(f.item(QStringLiteral("rateView")));
        QCOMPARE(text(f.item(QStringLiteral("rateViewCancel"))), QStringLiteral("Remind Me Later"));
        // Showing the prompt resets the counter to 0.
        QCOMPARE(rate.openTime(), 0.0);
        QTest::qWait(50);
        f.click(f.item(QStringLiteral("rateViewCancel")));
        QTRY_VERIFY(!f.item(QStringLiteral("rateView")));
        // "Remind Me Later" marks the last reminder without recording a rating.
        QVERIFY(rate.isLastRemind());
        QVERIFY(!rate.rated());
    }

    // The end of a successful refresh hands the watch the new rates.
    void aRefreshTellsTheWatch()
    {
        using Reply = TestHttpServer::Reply;
        TestHttpServer server;
        const auto fiat = [](const QString &symbol) {
            return TestHttpServer::fiatTarget(symbol, QStringLiteral("3mo"), QStringLiteral("1d"));
        };
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        server.setReply(fiat(QStringLiteral("USDJPY=x")), Reply::fixture(QStringLiteral("usdjpy_3mo.json")));
        AppFixture f(server.root());
        QVERIFY(f.start());
        // Removing the watch file first means any file read below was written by this refresh.
        QFile::remove(f.config.watchContextFile);

        QSignalSpy updated(&f.main(), &QXMainHelper::currencyRateUpdated);
        f.click(f.item(QStringLiteral("refreshButton")));
        // The spy waits up to 20 seconds for the rate update that ends the refresh.
        QVERIFY(updated.wait(20000));
        QFile file(f.config.watchContextFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject context = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(context.value(QStringLiteral("fromCurrency")).toString(), QStringLiteral("USD"));
        const auto eur = f.services().dbHelper.getCurrencyByShortName(QStringLiteral("EUR"));
        const auto jpy = f.services().dbHelper.getCurrencyByShortName(QStringLiteral("JPY"));
        QVERIFY(eur && jpy);
        // The stored euro rate is no longer the built-in 0.8989, so the refresh did apply the
        // fixture.
        QVERIFY(eur->rate != 0.8989);
        // The context lists each currency as CODE*rate, comma-joined, with the source USD at 1.
        // The rates come from the stored ones, formatted the way the watch file writes them.
        QCOMPARE(context.value(QStringLiteral("oftenCurrency")).toString(),
            QStringLiteral("USD*1,EUR*%1,JPY*%2")
                .arg(QXUtility::trimmedRateText(eur->rate), QXUtility::trimmedRateText(jpy->rate)));
    }
};

QTEST_MAIN(AppSettingsTest)
#include "tst_app_settings.moc"
