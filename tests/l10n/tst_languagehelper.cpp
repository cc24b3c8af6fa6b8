/*
 * Unit tests for QXLanguageHelper, run against an in-memory defaults store so that every stored
 * value and every write can be checked. Each test builds a helper from a MemoryDefaults and a list
 * of preferred languages, usually gives it the shipped list through initLanguageList, and then
 * drives setLanguage, loadLanguage or usedLanguage. It then compares the chosen folder, the stored
 * key, the emitted signal and lookups in the loaded table. Expected info and warning logs are
 * declared with ignoreMessage before the call that logs them, so a log that is missing fails the
 * test. The static platformFolder and devicePreferredLanguages are checked through data-driven
 * rows.
 */
#include "QXLanguageHelper.h"
#include "QXStringDefaults.h"

#include <QSignalSpy>
#include <QTest>

namespace
{

/// User defaults kept in memory; counts the writes so a test can see what was recorded.
class MemoryDefaults final : public QXStringDefaults
{
public:
    // A missing key yields an empty QString, so an absent key and a stored empty text read the
    // same here.
    QString stringForKey(const QString &key) const override { return values.value(key); }
    // Every call counts as a write, even one that stores the value already there, so writes
    // measures calls and not changes.
    void setStringForKey(const QString &key, const QString &value) override
    {
        values.insert(key, value);
        ++writes;
    }

    // Public so a test can seed or inspect values directly without touching the write counter, as
    // usedLanguage does with an empty text.
    QHash<QString, QString> values;
    int writes = 0;
};

// Key under which the helper records its choice; tests read it straight from the store to see what
// was saved.
const QString kUsedKey = QXLanguageHelper::kUsedLanguageKey;

} // namespace

class TstLanguageHelper : public QObject
{
    Q_OBJECT

private slots:
    void languageList();
    void setLanguage_data();
    void setLanguage();
    void emptyListFallsBackToEnglish();
    void getMissingKey();
    void folderThatCannotBeLoaded();
    void loadLanguageRecordsNothing();
    void usedLanguage();
    void platformFolder_data();
    void platformFolder();
    void devicePreferredLanguages_data();
    void devicePreferredLanguages();
};

void TstLanguageHelper::languageList()
{
    MemoryDefaults defaults;
    QXLanguageHelper helper(defaults, {});
    // The shipped list holds "folder*prefix" pairs joined by commas. A folder keeps the full tag
    // while its prefix can be shorter, so "pt-PT" serves any code that starts with "pt".
    helper.initLanguageList(QXLanguageHelper::kLanguageList);
    QCOMPARE(helper.folders(),
        (QStringList {"de", "en", "es", "fr", "ja", "ko", "pl", "pt-PT", "ru", "zh-Hans", "zh-Hant", "it"}));
    QCOMPARE(helper.prefixes(),
        (QStringList {"de", "en", "es", "fr", "ja", "ko", "pl", "pt", "ru", "zh-Hans", "zh-Hant", "it"}));

    // A new list replaces the old one; entries without both parts are left out, an empty prefix above all,
    // which would otherwise catch every language.
    QTest::ignoreMessage(QtWarningMsg, "language list entry \"fr\" left out");
    QTest::ignoreMessage(QtWarningMsg, "language list entry \"ru*\" left out");
    QTest::ignoreMessage(QtWarningMsg, "language list entry \"a*b*c\" left out");
    // "fr" has no star, "ru*" has an empty prefix and "a*b*c" has three parts, so only "ja*ja"
    // survives.
    helper.initLanguageList(QStringLiteral("fr,ru*,a*b*c,ja*ja"));
    QCOMPARE(helper.folders(), QStringList {"ja"});
    // "ru" is no longer listed, so it falls back to "en", even though "en" is not in the new list
    // either.
    QCOMPARE(helper.folderForLanguage(QStringLiteral("ru")), QStringLiteral("en"));
}

void TstLanguageHelper::setLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folder");

    // The rows point to matching on a prefix at the start of the tag: "it-IT" starts with "it" and
    // "zh-Hans-CN" with "zh-Hans", while "zh-HK" starts with neither Chinese prefix and "DE"
    // misses "de" on case.
    QTest::newRow("it-IT selects the last entry") << "it-IT"
                                                  << "it";
    QTest::newRow("en-GB selects en") << "en-GB"
                                      << "en";
    QTest::newRow("nl falls back to en") << "nl"
                                         << "en";
    QTest::newRow("pt-BR selects pt-PT") << "pt-BR"
                                         << "pt-PT";
    QTest::newRow("pt-PT selects pt-PT") << "pt-PT"
                                         << "pt-PT";
    QTest::newRow("zh-Hans-CN selects zh-Hans") << "zh-Hans-CN"
                                                << "zh-Hans";
    QTest::newRow("zh-Hant-TW selects zh-Hant") << "zh-Hant-TW"
                                                << "zh-Hant";
    QTest::newRow("zh-HK has no script: en") << "zh-HK"
                                             << "en";
    QTest::newRow("prefixes are case-sensitive") << "DE"
                                                 << "en";
    QTest::newRow("a settings code") << "ko"
                                     << "ko";
    QTest::newRow("empty") << ""
                           << "en";
}

void TstLanguageHelper::setLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, folder);
    MemoryDefaults defaults;
    QXLanguageHelper helper(defaults, {});
    helper.initLanguageList(QXLanguageHelper::kLanguageList);
    // The spy is attached before setLanguage so that its single languageChanged emission is
    // counted.
    QSignalSpy changed(&helper, &QXLanguageHelper::languageChanged);

    // setLanguage logs the requested code at info level. The text must match exactly, and for the
    // empty row it ends right after "preferredLang: ".
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("preferredLang: ") + language));
    helper.setLanguage(language);

    QCOMPARE(helper.currentFolder(), folder);
    // The stored value is the resolved folder, not the requested code: a request for "pt-BR"
    // records "pt-PT".
    QCOMPARE(defaults.values.value(kUsedKey), folder);
    QCOMPARE(changed.size(), 1);
    // The folder's own table is loaded: its language entry for itself names it.
    const int position = int(helper.folders().indexOf(folder)) + 1;
    QVERIFY(helper.get(QStringLiteral("Language_%1").arg(position)).startsWith(folder + u','));
}

void TstLanguageHelper::emptyListFallsBackToEnglish()
{
    MemoryDefaults defaults;
    QXLanguageHelper helper(defaults, {});
    QTest::ignoreMessage(QtInfoMsg, "preferredLang: de-DE");
    // No list was given, yet setLanguage still resolves to "en" and loads its table.
    helper.setLanguage(QStringLiteral("de-DE"));
    QCOMPARE(helper.currentFolder(), QStringLiteral("en"));
    QCOMPARE(helper.get(QStringLiteral("Common_Delete")), QStringLiteral("Delete"));
}

void TstLanguageHelper::getMissingKey()
{
    MemoryDefaults defaults;
    QXLanguageHelper helper(defaults, {});
    // Before any table is loaded every key is missing.
    QCOMPARE(helper.get(QStringLiteral("Settings")), QStringLiteral("Settings"));

    helper.initLanguageList(QXLanguageHelper::kLanguageList);
    QTest::ignoreMessage(QtInfoMsg, "preferredLang: fr");
    helper.setLanguage(QStringLiteral("fr"));
    QCOMPARE(helper.get(QStringLiteral("Settings")), QStringLiteral(u"Réglages"));
    QCOMPARE(helper.get(QStringLiteral("No_Such_Key")), QStringLiteral("No_Such_Key"));
    // An explicit fallback replaces the key in the result.
    QCOMPARE(helper.get(QStringLiteral("No_Such_Key"), QStringLiteral("fallback")), QStringLiteral("fallback"));
    // An empty fallback gives an empty result rather than the key, so an empty fallback is not
    // treated as absent.
    QCOMPARE(helper.get(QStringLiteral("No_Such_Key"), QStringLiteral("")), QString());
    QCOMPARE(helper.currencyFullName(QStringLiteral("EUR")), QStringLiteral("Euro"));
    // The code's case does not matter: "EUR" and "chf" both resolve. This fits the lower-case
    // CurrencyFullName_ keys that tst_tables checks.
    QCOMPARE(helper.currencyFullName(QStringLiteral("chf")), QStringLiteral("Franc suisse"));
    QCOMPARE(helper.displayName(), QStringLiteral("Tivora"));
}

void TstLanguageHelper::folderThatCannotBeLoaded()
{
    // A listed folder the application does not ship: logged, and every lookup shows its key.
    MemoryDefaults defaults;
    QXLanguageHelper helper(defaults, {});
    helper.initLanguageList(QStringLiteral("nl*nl,en*en"));
    QTest::ignoreMessage(QtInfoMsg, "preferredLang: nl-BE");
    // The table path is ":/l10n/<folder>.lproj/Localizable.strings" in the Qt resource system, and
    // a failed read is logged with that path.
    QTest::ignoreMessage(QtWarningMsg, ":/l10n/nl.lproj/Localizable.strings: cannot read the table");
    helper.setLanguage(QStringLiteral("nl-BE"));
    // The folder is still chosen even though its table failed to load; only the lookups come back
    // empty.
    QCOMPARE(helper.currentFolder(), QStringLiteral("nl"));
    QCOMPARE(helper.get(QStringLiteral("Settings")), QStringLiteral("Settings"));
}

void TstLanguageHelper::loadLanguageRecordsNothing()
{
    MemoryDefaults defaults;
    QXLanguageHelper helper(defaults, {});
    helper.initLanguageList(QXLanguageHelper::kLanguageList);
    QTest::ignoreMessage(QtInfoMsg, "preferredLang: ja-JP");
    // loadLanguage resolves and loads the same way setLanguage does but records nothing, so writes
    // stays zero.
    helper.loadLanguage(QStringLiteral("ja-JP"));
    QCOMPARE(helper.currentFolder(), QStringLiteral("ja"));
    QCOMPARE(helper.currencyFullName(QStringLiteral("JPY")), QStringLiteral(u"日本円"));
    QCOMPARE(defaults.writes, 0);
}

void TstLanguageHelper::usedLanguage()
{
    MemoryDefaults defaults;
    // Preferred languages are given to the constructor in order, and the first one is used when
    // nothing is stored.
    QXLanguageHelper helper(defaults, {QStringLiteral("fr-CA"), QStringLiteral("en-US")});
    // Nothing stored: the first preferred language, which is stored.
    QCOMPARE(helper.usedLanguage(), QStringLiteral("fr-CA"));
    QCOMPARE(defaults.values.value(kUsedKey), QStringLiteral("fr-CA"));
    QCOMPARE(defaults.writes, 1);
    // Stored: read back, nothing written.
    helper.saveUsedLanguage(QStringLiteral("ko"));
    QCOMPARE(helper.usedLanguage(), QStringLiteral("ko"));
    QCOMPARE(defaults.writes, 2);
    // An empty stored text counts as nothing stored.
    defaults.values.insert(kUsedKey, QString());
    QCOMPARE(helper.usedLanguage(), QStringLiteral("fr-CA"));

    MemoryDefaults none;
    QXLanguageHelper withoutPreferences(none, {});
    // With nothing stored and no preferences at all, the result is "en".
    QCOMPARE(withoutPreferences.usedLanguage(), QStringLiteral("en"));
}

void TstLanguageHelper::platformFolder_data()
{
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("folder");

    // The rows show platformFolder accepting underscores as separators and mapping Chinese tags
    // without a script by region: HK and TW to traditional, bare "zh" to simplified. It tries
    // preferences in order and ends at "en" when none is served, the "C" locale included.
    QTest::newRow("same tag") << QStringList {"pt-PT"} << "pt-PT";
    QTest::newRow("underscore form") << QStringList {"zh_Hant_TW"} << "zh-Hant";
    QTest::newRow("region of a folder's language") << QStringList {"de-AT"} << "de";
    QTest::newRow("pt-BR: the only Portuguese") << QStringList {"pt-BR"} << "pt-PT";
    QTest::newRow("zh-HK: traditional script") << QStringList {"zh-HK"} << "zh-Hant";
    QTest::newRow("zh-TW: traditional script") << QStringList {"zh-TW"} << "zh-Hant";
    QTest::newRow("zh: simplified script") << QStringList {"zh"} << "zh-Hans";
    QTest::newRow("unserved first, served second") << QStringList {"nl-NL", "it-IT"} << "it";
    QTest::newRow("nothing served") << QStringList {"nl", "sv"} << "en";
    QTest::newRow("no preference") << QStringList {} << "en";
    QTest::newRow("C locale") << QStringList {"C"} << "en";
}

void TstLanguageHelper::platformFolder()
{
    QFETCH(QStringList, preferred);
    QFETCH(QString, folder);
    QCOMPARE(QXLanguageHelper::platformFolder(preferred), folder);
}

void TstLanguageHelper::devicePreferredLanguages_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QStringList>("preferred");

    // Chinese tags gain the script their region implies. Here "zh-TW" becomes "zh-Hant-TW", and
    // since that repeats the next entry, only one copy is left.
    QTest::newRow("Taiwan: script written out") << QStringList {"zh-TW", "zh-Hant-TW"} << QStringList {"zh-Hant-TW"};
    QTest::newRow("mainland China") << QStringList {"zh-CN"} << QStringList {"zh-Hans-CN"};
    QTest::newRow("Hong Kong") << QStringList {"zh-HK"} << QStringList {"zh-Hant-HK"};
    // Tags that are not Chinese pass through unchanged and in order, with no script added or
    // removed.
    QTest::newRow("other languages as given")
        << QStringList {"de-DE", "de-Latn-DE", "de"} << QStringList {"de-DE", "de-Latn-DE", "de"};
    QTest::newRow("order kept") << QStringList {"fr-FR", "zh-CN", "en"} << QStringList {"fr-FR", "zh-Hans-CN", "en"};
    QTest::newRow("C locale: English") << QStringList {"C"} << QStringList {"en"};
    // An empty list, like the "C" locale, becomes the single entry "en".
    QTest::newRow("none: English") << QStringList {} << QStringList {"en"};
}

void TstLanguageHelper::devicePreferredLanguages()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QStringList, preferred);
    QCOMPARE(QXLanguageHelper::devicePreferredLanguages(uiLanguages), preferred);
}

// Creates the main function with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstLanguageHelper)
#include "tst_languagehelper.moc"
