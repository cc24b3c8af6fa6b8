// The settings screen: its logic against a real profile, and the real QML driven by taps.

#include "QXConfigController.h"
#include "QXProfile.h"
#include "QXSpecifierListModel.h"
#include "QXTexts.h"
#include "SettingsFixture.h"

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace
{

/// A data directory with a real database and profile, the settings controller over it, and spies on what it
/// tells the main screen.
struct Settings {
    // The data directory is declared before the store, so its path is valid when the store is
    // built. The language member is a reference to the one shared helper.
    Settings() : store(dir.path()), language(sharedLanguageHelper())
    {
        // The store is opened before the controller is built over its profile.
        store.open();
        // Every test starts in English, whatever an earlier one chose.
        language.loadLanguage(QStringLiteral("en"));
        // The controller is made after the language has been reset, so its rows start with the
        // English titles.
        controller = std::make_unique<QXConfigController>(store.profile, language, opener, links);
        // The tester checks the controller's model each time it changes and reports problems as
        // test failures. It is declared after the controller, so it is destroyed first, while the
        // model still exists.
        tester = std::make_unique<QAbstractItemModelTester>(
            controller->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    /// The profile as it is stored now, read by a profile of its own.
    std::unique_ptr<QXProfile> stored()
    {
        // A second profile over the same database helper and defaults loads everything again. What
        // it returns is what was written, not the values in the controller's profile in memory.
        auto profile = std::make_unique<QXProfile>(store.dbHelper, store.defaults);
        profile->loadAllProfileInfo();
        return profile;
    }

    [[nodiscard]] QString title(const QString &key) const
    {
        const QXUISpecifier *row = controller->model()->specifierForKey(key);
        // Empty when no row has the key.
        return row ? row->title : QString();
    }

    QTemporaryDir dir;
    StoreFixture store;
    QXLanguageHelper &language;
    RecordingLinkOpener opener;
    QXStoreLinks links = QXStoreLinks::defaults();
    std::unique_ptr<QXConfigController> controller;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Puts the keys of all rows in one list, with "|" after each section. The three sections of the
// settings screen give the expected list in rowsAndLists.
QStringList keysOf(const QXUISpecifierSections &sections)
{
    QStringList keys;
    for (const auto &section : sections) {
        for (const QXUISpecifier &row : section)
            keys.append(row.key);
        keys.append(QStringLiteral("|"));
    }
    return keys;
}

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
        sharedLanguageHelper();
    }

    // A warning about a QML file fails the test.
    void init() { failOnQmlWarnings(); }

    // ---- the logic --------------------------------------------------------------------------------------------

    void rowsAndLists()
    {
        Settings s;
        QStringList expected {"Sound", "Language", "DecimalDigits", "|", "Theme", "|", "More", "About", "|"};
        QCOMPARE(keysOf(s.controller->arrConfig()), expected);
        // The colour list starts closed, so there is no ThemeList row.
        QVERIFY(!s.controller->selThemeList());
        QCOMPARE(
            s.controller->arrDecimalDigits(), QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        QCOMPARE(s.controller->arrLanguageCode(),
            QStringList({"de", "en", "es", "fr", "ja", "ko", "pl", "pt-PT", "ru", "zh-Hans", "zh-Hant", "it"}));
        QCOMPARE(s.controller->arrLanguage().size(), 12);
        QCOMPARE(s.controller->arrLanguage().at(0), QStringLiteral("Deutsch"));
        QCOMPARE(s.title(QStringLiteral("Sound")), QStringLiteral("Tivora Keyboard Clicks"));
        const QXUISpecifier *sound = s.controller->model()->specifierForKey(QStringLiteral("Sound"));
        QCOMPARE(sound->value, QStringLiteral("1"));
        QCOMPARE(sound->type, QXUISpecifier::kSwitchIdentifier);
        QCOMPARE(s.controller->model()->specifierForKey(QStringLiteral("DecimalDigits"))->value, QStringLiteral("2"));
        // The theme is stored as "r,g,b" text. Here it is index 1 of the palette, the colour 0,
        // 121, 255.
        QCOMPARE(
            s.controller->model()->specifierForKey(QStringLiteral("Theme"))->value, QStringLiteral("0.0,121.0,255.0"));
        QCOMPARE(s.controller->themeIndex(), 1);
        QCOMPARE(s.controller->themeColor(), QColor(0, 121, 255));

        const QStringList colors = QXConfigController::themeColorTexts();
        QCOMPARE(colors.size(), 12);
        QCOMPARE(colors.first(), QStringLiteral("166.0,38.0,191.0"));
        QCOMPARE(colors.last(), QStringLiteral("0.0,86.0,111.0"));
        // themeColors gives the same palette as colours. Entry 11 matches the last text,
        // 0.0,86.0,111.0.
        QCOMPARE(s.controller->themeColors().at(11).value<QColor>(), QColor(0, 86, 111));
    }

    void languageShownAndPreselected_data()
    {
        // Each row maps a stored used language to the code that should be shown and preselected. A
        // region is dropped (de-AT to de), a script is kept (zh-Hant-TW to zh-Hant), and pt-BR
        // becomes pt-PT. An unknown language, Chinese without a script and an empty value all fall
        // back to en.
        QTest::addColumn<QString>("usedLanguage");
        QTest::addColumn<QString>("code");
        QTest::newRow("code itself") << "fr"
                                     << "fr";
        QTest::newRow("code with a region") << "de-AT"
                                            << "de";
        QTest::newRow("code with a script and region") << "zh-Hant-TW"
                                                       << "zh-Hant";
        QTest::newRow("last entry") << "it-IT"
                                    << "it";
        QTest::newRow("no code, read as Portuguese") << "pt-BR"
                                                     << "pt-PT";
        QTest::newRow("unknown language") << "nl-NL"
                                          << "en";
        QTest::newRow("Chinese without a script") << "zh-HK"
                                                  << "en";
        QTest::newRow("empty") << ""
                               << "en";
    }

    void languageShownAndPreselected()
    {
        QFETCH(QString, usedLanguage);
        QFETCH(QString, code);
        Settings s;
        s.store.profile.setUsedLanguage(usedLanguage);
        // The rows are rebuilt after the profile changes, so the Language row shows the label for
        // the new code.
        s.controller->initConfigInfo();
        const int index = int(s.controller->arrLanguageCode().indexOf(code));
        QVERIFY(index >= 0);
        QCOMPARE(s.controller->model()->specifierForKey(QStringLiteral("Language"))->shownValue(),
            s.controller->arrLanguage().at(index));

        QSignalSpy requested(s.controller.get(), &QXConfigController::pickerRequested);
        // Choosing the Language row asks once for a picker. The picker is set up with the language
        // labels, the preselected row and the row key as the selection.
        s.controller->didSelectRowWithKey(QStringLiteral("Language"));
        QCOMPARE(requested.size(), 1);
        QCOMPARE(s.controller->settingsType(), int(QXConfigController::LanguageType));
        QCOMPARE(s.controller->pickerTitle(), QStringLiteral("Language"));
        QCOMPARE(s.controller->pickerViewItems(), s.controller->arrLanguage());
        QCOMPARE(s.controller->pickerSelectedRow(), index);
        QCOMPARE(s.controller->selIndexPath(), QStringLiteral("Language"));
    }

    void pickerAnswersOtherThanOneRowChangeNothing()
    {
        Settings s;
        QSignalSpy decimal(s.controller.get(), &QXConfigController::reloadForDecimal);
        // Each answer here is something other than one row in range. The list holds no row, two
        // rows, row 11 past the last of the eleven decimal rows, and -1. Each one clears the
        // selection, sends no reload and leaves the stored 2 in place.
        for (const QList<int> &rows : {QList<int> {}, QList<int> {3, 4}, QList<int> {11}, QList<int> {-1}}) {
            s.controller->didSelectRowWithKey(QStringLiteral("DecimalDigits"));
            s.controller->pickerViewDidSelectedItemsAtRows(rows);
            QVERIFY(s.controller->selIndexPath().isEmpty());
        }
        QCOMPARE(decimal.size(), 0);
        QCOMPARE(s.stored()->decimalDigitsd(), 2);
    }

    void moreAndAboutRows()
    {
        Settings s;
        QSignalSpy about(s.controller.get(), &QXConfigController::aboutRequested);
        QSignalSpy more(s.controller.get(), &QXConfigController::moreRequested);
        // About only tells the main screen and opens nothing. More tells it and also opens the
        // developer page, and openAppInAppStore opens the product page.
        s.controller->didSelectRowWithKey(QStringLiteral("About"));
        QCOMPARE(about.size(), 1);
        QVERIFY(s.opener.opened.isEmpty());
        s.controller->didSelectRowWithKey(QStringLiteral("More"));
        QCOMPARE(more.size(), 1);
        QCOMPARE(s.opener.opened, QList<QUrl>({s.links.developerPageUrl()}));
        QVERIFY(s.controller->selIndexPath().isEmpty());
        s.controller->openAppInAppStore();
        QCOMPARE(s.opener.opened.last(), s.links.productPageUrl());
    }

    // ---- the screen -------------------------------------------------------------------------------------------

    void decimalDigitsTenSavesTen()
    {
        Settings s;
        ScreenWindow host(kPhoneSize);
        // Loads the real settings screen with the controller. An empty error string means it
        // loaded without errors.
        QCOMPARE(
            host.load(QUrl(QStringLiteral("qrc:/Tivora/Settings/SettingsScreen.qml")), s.controller.get()), QString());
        QSignalSpy decimal(s.controller.get(), &QXConfigController::reloadForDecimal);

        auto *picker = host.item(QStringLiteral("picker"));
        QVERIFY(picker);
        QVERIFY(!picker->isVisible());
        host.click(host.item(QStringLiteral("settingsRow_DecimalDigits")));
        QVERIFY(picker->property("opened").toBool());
        QCOMPARE(
            host.item(QStringLiteral("pickerTitle"))->property("text").toString(), QStringLiteral("Decimal Places"));
        QCOMPARE(picker->property("items").toStringList().size(), 11);
        // The picker preselects row 2 because the profile holds 2 digits.
        QCOMPARE(picker->property("selectedRow").toInt(), 2);
        auto *sheet = host.item(QStringLiteral("pickerSheet"));
        // The sheet slides up. The row is tapped only once the sheet's bottom meets the window's
        // bottom.
        QTRY_COMPARE(sheet->y() + sheet->height(), qreal(host.window.height()));

        // pickerRow_10 is the eleventh entry, value 10. It is saved in memory and in the store,
        // shown in the row, and then the picker closes and the selection is cleared.
        host.click(host.item(QStringLiteral("pickerRow_10")));
        QCOMPARE(decimal.size(), 1);
        QCOMPARE(s.store.profile.decimalDigitsd(), 10);
        QCOMPARE(s.stored()->decimalDigitsd(), 10);
        QCOMPARE(host.item(QStringLiteral("settingsValue_DecimalDigits"))->property("text").toString(),
            QStringLiteral("10"));
        QVERIFY(!picker->property("opened").toBool());
        QVERIFY(s.controller->selIndexPath().isEmpty());
        QTRY_VERIFY(!picker->isVisible());

        // The value already set: nothing changes and nothing is written. The memory is made to differ from the
        // stored row first, so that a save would show.
        s.store.profile.setDecimalDigitsd(4);
        host.click(host.item(QStringLiteral("settingsRow_DecimalDigits")));
        QTRY_COMPARE(sheet->y() + sheet->height(), qreal(host.window.height()));
        // Row 4 is the value already in memory, so no reload is sent. The stored row still reads
        // 10, which shows that no save happened.
        host.click(host.item(QStringLiteral("pickerRow_4")));
        QCOMPARE(decimal.size(), 1);
        QCOMPARE(s.stored()->decimalDigitsd(), 10);
    }

    void theTwelfthSwatch()
    {
        Settings s;
        ScreenWindow host(kPhoneSize);
        QCOMPARE(
            host.load(QUrl(QStringLiteral("qrc:/Tivora/Settings/SettingsScreen.qml")), s.controller.get()), QString());
        QSignalSpy theme(s.controller.get(), &QXConfigController::reloadForThemeChange);
        auto *header = host.item(QStringLiteral("settingsHeader"));
        // The header starts in the default theme colour, 0, 121, 255.
        QCOMPARE(header->property("color").value<QColor>(), QColor(0, 121, 255));

        host.click(host.item(QStringLiteral("settingsRow_Theme")));
        QVERIFY(s.controller->selThemeList());
        QTRY_VERIFY(host.item(QStringLiteral("themeColor_11")));
        auto *grid = host.item(QStringLiteral("themeGrid"));
        QVERIFY(grid->isVisible());
        QCOMPARE(grid->childItems().size(), 13); // twelve swatches and the repeater
        // The open colour list is one row 150 high.
        QCOMPARE(host.item(QStringLiteral("settingsRow_ThemeList"))->height(), 150.0);
        auto *swatch = host.item(QStringLiteral("themeColor_11"));
        // Waits until the swatch has faded in fully before tapping it.
        QTRY_COMPARE(swatch->property("opacity").toReal(), 1.0);
        host.click(swatch);

        // Tapping swatch 11 saves its text in memory and in the store. It recolours the header and
        // the theme swatch, closes the list and removes its row from the model.
        QCOMPARE(s.store.profile.themeColor(), QStringLiteral("0.0,86.0,111.0"));
        QCOMPARE(s.stored()->themeColor(), QStringLiteral("0.0,86.0,111.0"));
        QCOMPARE(header->property("color").value<QColor>(), QColor(0, 86, 111));
        QCOMPARE(host.item(QStringLiteral("themeSwatch"))->property("color").value<QColor>(), QColor(0, 86, 111));
        QVERIFY(!s.controller->selThemeList());
        QCOMPARE(s.controller->model()->indexOfKey(QStringLiteral("ThemeList")), -1);
        // Opening the list and choosing each told the main screen.
        QCOMPARE(theme.size(), 2);
    }

    void theColourRowOpensAndClosesTheList()
    {
        Settings s;
        ScreenWindow host(kPhoneSize);
        QCOMPARE(
            host.load(QUrl(QStringLiteral("qrc:/Tivora/Settings/SettingsScreen.qml")), s.controller.get()), QString());
        QSignalSpy theme(s.controller.get(), &QXConfigController::reloadForThemeChange);
        auto *themeRow = host.item(QStringLiteral("settingsRow_Theme"));
        auto *moreRow = host.item(QStringLiteral("settingsRow_More"));
        // Gives an item's top edge in scene coordinates, so the More row's movement can be
        // measured.
        auto sceneY = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).y(); };
        const qreal moreClosed = sceneY(moreRow);

        host.click(themeRow);
        QVERIFY(s.controller->selThemeList());
        QTRY_VERIFY(host.item(QStringLiteral("settingsRow_ThemeList")));
        // Opening the list pushes the More row down by 150, the height of the list row, and
        // closing it brings the row back.
        QTRY_COMPARE(sceneY(moreRow), moreClosed + 150);

        host.click(themeRow);
        QVERIFY(!s.controller->selThemeList());
        QTRY_VERIFY(!host.item(QStringLiteral("settingsRow_ThemeList")));
        QTRY_COMPARE(sceneY(moreRow), moreClosed);
        // One reload when the list opened and one when it closed.
        QCOMPARE(theme.size(), 2);
        // Nothing was chosen, so nothing was saved.
        QCOMPARE(s.stored()->themeColor(), QStringLiteral("0.0,121.0,255.0"));
    }

    void aLanguageChangeRedrawsEveryTitle()
    {
        Settings s;
        ScreenWindow host(kPhoneSize);
        QCOMPARE(
            host.load(QUrl(QStringLiteral("qrc:/Tivora/Settings/SettingsScreen.qml")), s.controller.get()), QString());
        QSignalSpy language(s.controller.get(), &QXConfigController::reloadForLanguageChange);
        // Counts the profile's save notices, so the test can check that a single save was made for
        // UsedLanguage.
        QSignalSpy saved(&s.store.profile, &QXProfile::watchStateSaved);
        // Open the colour list too, so that its rows are redrawn as well.
        host.click(host.item(QStringLiteral("settingsRow_Theme")));

        // Reads the title label the screen shows for a row key.
        auto titleOf = [&host](const QString &key) {
            return host.item(QStringLiteral("settingsTitle_") + key)->property("text").toString();
        };
        QCOMPARE(titleOf(QStringLiteral("Sound")), QStringLiteral("Tivora Keyboard Clicks"));
        QCOMPARE(host.item(QStringLiteral("navigatorTitle"))->property("text").toString(), QStringLiteral("Settings"));

        host.click(host.item(QStringLiteral("settingsRow_Language")));
        auto *sheet = host.item(QStringLiteral("pickerSheet"));
        QTRY_COMPARE(sheet->y() + sheet->height(), qreal(host.window.height()));
        QCOMPARE(
            host.item(QStringLiteral("picker"))->property("items").toStringList().first(), QStringLiteral("Deutsch"));
        host.click(host.item(QStringLiteral("pickerRow_0"))); // Deutsch

        QCOMPARE(language.size(), 1);
        // Choosing Deutsch stores de, sends one language reload and one save of UsedLanguage, and
        // switches the helper's folder to de.
        QCOMPARE(s.store.profile.usedLanguage(), QStringLiteral("de"));
        QCOMPARE(s.stored()->usedLanguage(), QStringLiteral("de"));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toInt(), int(QXProfile::UsedLanguage));
        QCOMPARE(s.language.currentFolder(), QStringLiteral("de"));

        // The expected titles are taken from the helper after the switch, so the check follows the
        // translation files. The Sound title has the display name filled into its format.
        const QHash<QString, QString> german {
            {"Sound", QXTexts::format(s.language.get("Sound"), {s.language.displayName()})},
            {"Language", s.language.get("Language_Name")},
            {"DecimalDigits", s.language.get("DecimalDigits")},
            {"Theme", s.language.get("ColorScheme")},
            {"More", s.language.get("Settings_More")},
            {"About", s.language.get("Settings_About_Title")},
        };
        // Each title is checked both on screen and in the model.
        for (auto it = german.cbegin(); it != german.cend(); ++it) {
            QCOMPARE(titleOf(it.key()), it.value());
            QCOMPARE(s.title(it.key()), it.value());
        }
        // One literal German title as a spot check that the text really changed.
        QCOMPARE(titleOf(QStringLiteral("DecimalDigits")), QStringLiteral("Nachkommastellen"));
        QCOMPARE(
            host.item(QStringLiteral("navigatorTitle"))->property("text").toString(), QStringLiteral("Einstellungen"));
        QCOMPARE(host.item(QStringLiteral("settingsValue_Language"))->property("text").toString(),
            QStringLiteral("Deutsch"));

        // Choosing it again changes nothing and saves nothing.
        host.click(host.item(QStringLiteral("settingsRow_Language")));
        QTRY_COMPARE(sheet->y() + sheet->height(), qreal(host.window.height()));
        // The picker preselects row 0, the language just chosen.
        QCOMPARE(host.item(QStringLiteral("picker"))->property("selectedRow").toInt(), 0);
        host.click(host.item(QStringLiteral("pickerRow_0")));
        QCOMPARE(language.size(), 1);
        QCOMPARE(saved.size(), 1);
    }

    void switchingTheSoundOffSavesZero()
    {
        Settings s;
        ScreenWindow host(kPhoneSize);
        QCOMPARE(
            host.load(QUrl(QStringLiteral("qrc:/Tivora/Settings/SettingsScreen.qml")), s.controller.get()), QString());
        QSignalSpy sound(s.controller.get(), &QXConfigController::reloadForSoundChange);
        auto *toggle = host.item(QStringLiteral("soundSwitch"));
        // The switch starts on because the stored value is "1".
        QVERIFY(toggle->property("checked").toBool());

        // Turning it off sends one reload, saves false in memory and in the store, sets the row
        // value to "0" and clears the selection.
        host.click(toggle);
        QVERIFY(!toggle->property("checked").toBool());
        QCOMPARE(sound.size(), 1);
        QVERIFY(!s.store.profile.needPlaySound());
        QVERIFY(!s.stored()->needPlaySound());
        QCOMPARE(s.controller->model()->specifierForKey(QStringLiteral("Sound"))->value, QStringLiteral("0"));
        QVERIFY(s.controller->selIndexPath().isEmpty());

        // Turning it on again sends a second reload and stores true.
        host.click(toggle);
        QCOMPARE(sound.size(), 2);
        QVERIFY(s.stored()->needPlaySound());
    }

    void aUsedLanguageWithARegionPreselectsItsCode()
    {
        Settings s;
        // de-AT is read as de, so the row shows Deutsch and only row 0 is marked in the picker.
        s.store.profile.setUsedLanguage(QStringLiteral("de-AT"));
        s.controller->initConfigInfo();
        ScreenWindow host(kPhoneSize);
        QCOMPARE(
            host.load(QUrl(QStringLiteral("qrc:/Tivora/Settings/SettingsScreen.qml")), s.controller.get()), QString());
        QCOMPARE(host.item(QStringLiteral("settingsValue_Language"))->property("text").toString(),
            QStringLiteral("Deutsch"));

        host.click(host.item(QStringLiteral("settingsRow_Language")));
        auto *picker = host.item(QStringLiteral("picker"));
        QCOMPARE(picker->property("selectedRow").toInt(), 0);
        auto *sheet = host.item(QStringLiteral("pickerSheet"));
        QTRY_COMPARE(sheet->y() + sheet->height(), qreal(host.window.height()));
        QVERIFY(host.item(QStringLiteral("pickerRow_0"))->property("marked").toBool());
        QVERIFY(!host.item(QStringLiteral("pickerRow_1"))->property("marked").toBool());

        // A tap beside the sheet closes the picker and forgets the row.
        QSignalSpy language(s.controller.get(), &QXConfigController::reloadForLanguageChange);
        // The point at 20, 80 is tapped to land outside the sheet. The picker closes, the
        // selection is cleared and no reload is sent.
        QTest::mouseClick(&host.window, Qt::LeftButton, {}, QPoint(20, 80));
        QVERIFY(!picker->property("opened").toBool());
        QVERIFY(s.controller->selIndexPath().isEmpty());
        QCOMPARE(language.size(), 0);
        // The stored value is still en-US, so the de-AT set above stayed in memory and closing the
        // picker wrote nothing.
        QCOMPARE(s.stored()->usedLanguage(), QStringLiteral("en-US"));
    }
};

// Makes the application and runs every private slot of SettingsTest as a test.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
