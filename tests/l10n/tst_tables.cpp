// The shipped localisation tables: complete, well-formed and consistent with the English one and the store.

#include "QXCurrencySeed.h"
#include "QXLanguageHelper.h"
#include "QXStringsFile.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace
{

// Folders in the order of the shipped language list. languageEntries relies on this order for
// Language_N numbering, and theTwelveFoldersShip compares it with kLanguageList.
const QStringList kFolders = {"de", "en", "es", "fr", "ja", "ko", "pl", "pt-PT", "ru", "zh-Hans", "zh-Hant", "it"};

/// Every printf-style directive of a text except "%%", in order.
const QRegularExpression kDirective(
    QStringLiteral(R"(%(\d+\$)?[-+ #0']*\d*(\.\d+)?(hh|h|ll|l|q|z|t|j)?[@dDiuUxXoOfeEgGcCsSp])"));

QStringList directives(const QString &text)
{
    QStringList found;
    for (auto match = kDirective.globalMatch(text); match.hasNext();)
        found.append(match.next().captured());
    return found;
}

// The table for a folder comes from the same resource path the helper uses at run time.
QHash<QString, QString> loadTable(const QString &folder, QXStringsFile::Report *report = nullptr)
{
    return QXStringsFile::load(QXStringsFile::pathForFolder(folder), report);
}

// Fiat and cryptocurrency codes in one set, so a code listed in both counts once.
QSet<QString> seedCodes()
{
    QSet<QString> codes;
    for (const QXSeedCurrency &currency : QXCurrencySeed::fiat())
        codes.insert(QString::fromLatin1(currency.shortName));
    for (const QXSeedCurrency &currency : QXCurrencySeed::cryptocurrencies())
        codes.insert(QString::fromLatin1(currency.shortName));
    return codes;
}

} // namespace

class TstTables : public QObject
{
    Q_OBJECT

private slots:
    void theTwelveFoldersShip();
    void parsesCleanly_data() { addFolderRows(); }
    void parsesCleanly();
    void holdsTheEnglishKeys_data() { addFolderRows(); }
    void holdsTheEnglishKeys();
    void keepsEveryPlaceholder_data() { addFolderRows(); }
    void keepsEveryPlaceholder();
    void namesEveryCurrency_data() { addFolderRows(); }
    void namesEveryCurrency();
    void defaultListExistsInTheStore_data() { addFolderRows(); }
    void defaultListExistsInTheStore();
    void languageEntries_data() { addFolderRows(); }
    void languageEntries();

private:
    // One data row per folder, named after it, so a failure shows which language broke.
    static void addFolderRows()
    {
        QTest::addColumn<QString>("folder");
        for (const QString &folder : kFolders)
            QTest::newRow(qPrintable(folder)) << folder;
    }
};

void TstTables::theTwelveFoldersShip()
{
    // Both lists are sorted because only the contents of availableFolders matter here. List order
    // is checked next against kLanguageList.
    QStringList shipped = QXLanguageHelper::availableFolders();
    shipped.sort();
    QStringList expected = kFolders;
    expected.sort();
    QCOMPARE(shipped, expected);

    QStringList listed;
    // Each entry is "folder*prefix", and section keeps the part before the first star.
    for (const QString &entry : QXLanguageHelper::kLanguageList.split(u','))
        listed.append(entry.section(u'*', 0, 0));
    QCOMPARE(listed, kFolders);
}

void TstTables::parsesCleanly()
{
    QFETCH(QString, folder);
    QXStringsFile::Report report;
    const auto table = loadTable(folder, &report);
    QVERIFY(!table.isEmpty());
    QCOMPARE(report.skippedLines, QList<int>());
    QCOMPARE(report.duplicateKeys, QList<QString>());
    // A value made only of spaces counts as empty too.
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        QVERIFY2(!entry.value().trimmed().isEmpty(), qPrintable(entry.key() + QStringLiteral(" is empty")));
}

void TstTables::holdsTheEnglishKeys()
{
    QFETCH(QString, folder);
    const QStringList english = loadTable(QStringLiteral("en")).keys();
    const QStringList keys = loadTable(folder).keys();
    const QSet<QString> englishSet(english.cbegin(), english.cend());
    const QSet<QString> keySet(keys.cbegin(), keys.cend());
    // Compared both ways: a missing key would make get show the key itself, and an extra one is
    // text the English table lacks.
    QStringList missing = (englishSet - keySet).values();
    QStringList extra = (keySet - englishSet).values();
    missing.sort();
    extra.sort();
    QCOMPARE(missing, QStringList());
    QCOMPARE(extra, QStringList());
}

void TstTables::keepsEveryPlaceholder()
{
    QFETCH(QString, folder);
    const auto english = loadTable(QStringLiteral("en"));
    const auto table = loadTable(folder);
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        const QString &key = entry.key();
        // The same directives in the same order. For a key English lacks, the English side is
        // empty; holdsTheEnglishKeys reports that case.
        QCOMPARE(directives(entry.value()), directives(english.value(key)));
        // A lone "%" would be read as the start of a directive when the text is used as a format.
        QString rest = entry.value();
        // Directives are removed first and "%%" pairs after them, so any "%" still left is
        // unpaired.
        rest.remove(kDirective).remove(QStringLiteral("%%"));
        QVERIFY2(!rest.contains(u'%'), qPrintable(key + QStringLiteral(": stray %")));
    }
    // The formats the screens fill in take exactly one object each.
    for (const char *format :
        {"Sound", "Settings_About_Share_Context", "Settings_About_Share_Url", "Settings_About_NoMail_Prompt"})
        QCOMPARE(directives(english.value(QString::fromLatin1(format))), QStringList {"%@"});
}

void TstTables::namesEveryCurrency()
{
    QFETCH(QString, folder);
    const auto table = loadTable(folder);
    QSet<QString> wanted;
    for (const QString &code : seedCodes())
        wanted.insert(QStringLiteral("CurrencyFullName_") + code.toLower());
    // A fixed count of distinct seed codes, so changing the seed lists without updating the tables
    // and this number fails here.
    QCOMPARE(wanted.size(), 264);

    QSet<QString> present;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        // Only CurrencyFullName_ entries take part; all other keys are covered by
        // holdsTheEnglishKeys.
        if (entry.key().startsWith(QStringLiteral("CurrencyFullName_")))
            present.insert(entry.key());
    }
    QStringList missing = (wanted - present).values();
    QStringList extra = (present - wanted).values();
    missing.sort();
    extra.sort();
    QCOMPARE(missing, QStringList());
    QCOMPARE(extra, QStringList());

    // ICU answers a code it cannot name with the code itself; no fiat or metal name may be that. (Many coins
    // are called by their code, "EOS", "NEO", "Qtum", so the coins are left out here.)
    QSet<QString> coins;
    for (const QXSeedCurrency &currency : QXCurrencySeed::cryptocurrencies())
        coins.insert(QString::fromLatin1(currency.shortName));
    // BTC is excluded from the fiat check even if only the fiat list holds it.
    coins.insert(QStringLiteral("BTC"));
    for (const QXSeedCurrency &currency : QXCurrencySeed::fiat()) {
        const QString code = QString::fromLatin1(currency.shortName);
        if (coins.contains(code))
            continue;
        // A missing name reads as empty and passes this check; the set comparison above has
        // already caught it.
        const QString name = table.value(QStringLiteral("CurrencyFullName_") + code.toLower());
        QVERIFY2(
            name.compare(code, Qt::CaseInsensitive) != 0, qPrintable(code + QStringLiteral(" is named by its code")));
    }
    // Codes that mean something else to ICU are named as the coins they are in the store.
    QVERIFY(!table.value(QStringLiteral("CurrencyFullName_usdt")).contains(QStringLiteral("US")));
    // Checked only in English, where the plain code would otherwise read as a different currency.
    QCOMPARE(loadTable(QStringLiteral("en")).value(QStringLiteral("CurrencyFullName_mtl")), QStringLiteral("Metal"));
}

void TstTables::defaultListExistsInTheStore()
{
    QFETCH(QString, folder);
    const QString list = loadTable(folder).value(QXLanguageHelper::kDefaultOftenUsedKey);
    // Comma-separated codes, four to six, with no repeats and each in the store. An empty value
    // splits into one empty code and fails the size check.
    const QStringList codes = list.split(u',');
    QVERIFY2(codes.size() >= 4 && codes.size() <= 6, qPrintable(list));
    QCOMPARE(QSet<QString>(codes.cbegin(), codes.cend()).size(), codes.size());
    const QSet<QString> store = seedCodes();
    for (const QString &code : codes)
        QVERIFY2(store.contains(code), qPrintable(code + QStringLiteral(" is not in the store")));
}

void TstTables::languageEntries()
{
    QFETCH(QString, folder);
    const auto table = loadTable(folder);
    const auto english = loadTable(QStringLiteral("en"));
    // code,name in list order, the same in every table: each language is named in its own language.
    for (int n = 1; n <= kFolders.size(); ++n) {
        const QString key = QStringLiteral("Language_%1").arg(n);
        const QStringList parts = table.value(key).split(u',');
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0), kFolders.at(n - 1));
        QVERIFY(!parts.at(1).isEmpty());
        // Every table must hold exactly the English entry, so each language carries the same
        // self-name everywhere.
        QCOMPARE(table.value(key), english.value(key));
    }
    // The display name is the same fixed text in every table.
    QCOMPARE(table.value(QXLanguageHelper::kDisplayNameKey), QStringLiteral("Tivora"));
}

QTEST_GUILESS_MAIN(TstTables)
#include "tst_tables.moc"
