/*
 * Maps a language onto a localisation folder through an ordered prefix list, loads that folder's
 * strings table and answers text lookups from it. Until initLanguageList() has run,
 * folderForLanguage() gives only "en". loadLanguage() and setLanguage() replace the table and emit
 * languageChanged(); setLanguage() also stores the folder through the injected defaults. The
 * static helpers need no instance: devicePreferredLanguages() normalises the system tags,
 * platformFolder() picks a shipped folder, and defaultOftenUsed() reads the starting list from
 * that folder's table. The shared instance lives in a file-local pointer, which its own destructor
 * clears.
 */
#include "QXLanguageHelper.h"

#include "L10nLog.h"
#include "QXStringDefaults.h"
#include "QXStringsFile.h"

#include <QDir>
#include <QLocale>

namespace
{

// The instance share() returns. Only setShare() sets it, and the destructor of that same instance
// clears it.
QXLanguageHelper *s_shared = nullptr;

const QString kLprojSuffix = QStringLiteral(".lproj");

} // namespace

QXLanguageHelper::QXLanguageHelper(QXStringDefaults &defaults, const QStringList &preferredLanguages, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_preferredLanguages(preferredLanguages)
{
}

QXLanguageHelper::~QXLanguageHelper()
{
    // Only the registered instance clears the pointer, so destroying some other instance leaves
    // share() untouched.
    if (s_shared == this)
        s_shared = nullptr;
}

QXLanguageHelper *QXLanguageHelper::share()
{
    return s_shared;
}

void QXLanguageHelper::setShare(QXLanguageHelper *instance)
{
    s_shared = instance;
}

void QXLanguageHelper::initLanguageList(const QString &list)
{
    // Clearing first makes each call a full replacement, not an append.
    m_folders.clear();
    m_prefixes.clear();
    // Example: "de*de,pt-PT*pt" gives folders [de, pt-PT] and prefixes [de, pt]; empty pieces from
    // ",," never reach the check.
    for (const QString &entry : list.split(u',', Qt::SkipEmptyParts)) {
        // "de" (no '*') or "a*b*c" gives a part count other than 2 and is dropped below.
        const QStringList parts = entry.split(u'*');
        // An empty prefix would match every language and hide the folders after it.
        if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty()) {
            qCWarning(lcL10n, "language list entry \"%s\" left out", qUtf8Printable(entry));
            continue;
        }
        m_folders.append(parts.at(0));
        m_prefixes.append(parts.at(1));
    }
}

QString QXLanguageHelper::folderForLanguage(const QString &language) const
{
    // The first match in list order wins, so with kLanguageList "pt-BR" gets "pt-PT" and
    // "zh-Hant-TW" gets "zh-Hant"; the case must match, so "DE" gets the fallback.
    for (qsizetype i = 0; i < m_prefixes.size(); ++i) {
        if (language.startsWith(m_prefixes.at(i), Qt::CaseSensitive))
            return m_folders.at(i);
    }
    return kFallbackFolder;
}

void QXLanguageHelper::loadLanguage(const QString &language)
{
    qCInfo(lcL10n, "preferredLang: %s", qUtf8Printable(language));
    // The folder is recorded before the load. An unreadable table loads as empty, and get() then
    // answers with keys or alternatives.
    m_currentFolder = folderForLanguage(language);
    m_table = QXStringsFile::load(QXStringsFile::pathForFolder(m_currentFolder));
    // Emitted on every load, even when the folder did not change.
    emit languageChanged();
}

void QXLanguageHelper::setLanguage(const QString &language)
{
    loadLanguage(language);
    // The mapped folder is stored, not the raw language, so "pt-BR" is saved as "pt-PT".
    saveUsedLanguage(m_currentFolder);
}

QString QXLanguageHelper::get(const QString &key, const QString &alter) const
{
    const auto found = m_table.constFind(key);
    if (found != m_table.constEnd())
        return *found;
    // An empty but non-null `alter` gives empty text; only the null default falls back to the key.
    return alter.isNull() ? key : alter;
}

QString QXLanguageHelper::currencyFullName(const QString &code) const
{
    // Example: "USD" looks up "CurrencyFullName_usd".
    return get(QStringLiteral("CurrencyFullName_") + code.toLower());
}

void QXLanguageHelper::saveUsedLanguage(const QString &folder)
{
    m_defaults.setStringForKey(kUsedLanguageKey, folder);
}

QString QXLanguageHelper::usedLanguage()
{
    const QString stored = m_defaults.stringForKey(kUsedLanguageKey);
    if (!stored.isEmpty())
        return stored;
    // The preferred language is saved as it stands ("zh-Hant-TW"), not mapped to a folder.
    const QString preferred = m_preferredLanguages.isEmpty() ? kFallbackFolder : m_preferredLanguages.first();
    saveUsedLanguage(preferred);
    return preferred;
}

QStringList QXLanguageHelper::devicePreferredLanguages(const QStringList &uiLanguages)
{
    QStringList languages;
    // Taken by value because the Chinese branch rewrites the tag.
    for (QString tag : uiLanguages) {
        const QLocale locale(tag);
        if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
            continue;
        if (locale.language() == QLocale::Chinese) {
            // Example: "zh-TW" reads as Chinese in Traditional Han script in Taiwan and becomes
            // "zh-Hant-TW".
            tag = QStringLiteral("zh-") + QLocale::scriptToCode(locale.script());
            if (locale.territory() != QLocale::AnyTerritory)
                tag += u'-' + QLocale::territoryToCode(locale.territory());
        }
        // Repeats are dropped, and the first occurrence keeps its place.
        if (!languages.contains(tag))
            languages.append(tag);
    }
    if (languages.isEmpty())
        languages.append(kFallbackFolder);
    return languages;
}

QStringList QXLanguageHelper::availableFolders()
{
    QStringList folders;
    // "de.lproj" among the resource subdirectories becomes "de".
    const QStringList entries = QDir(QStringLiteral(":/l10n")).entryList({u'*' + kLprojSuffix}, QDir::Dirs);
    for (const QString &entry : entries)
        folders.append(entry.chopped(kLprojSuffix.size()));
    return folders;
}

QString QXLanguageHelper::platformFolder(const QStringList &preferredLanguages, const QStringList &folders)
{
    for (const QString &preferred : preferredLanguages) {
        // "pt_BR" is compared as "pt-BR".
        const QString tag = QString(preferred).replace(u'_', u'-');
        for (const QString &folder : folders) {
            if (folder.compare(tag, Qt::CaseInsensitive) == 0)
                return folder;
        }
        const QLocale wanted(tag);
        if (wanted.language() == QLocale::C || wanted.language() == QLocale::AnyLanguage)
            continue;
        QString best;
        int bestScore = 0;
        for (const QString &folder : folders) {
            const QLocale offered(folder);
            if (offered.language() != wanted.language())
                continue;
            // A shared script scores 2 and a shared language alone scores 1. The comparison is
            // strict, so among equal scores the earliest folder wins. Example: for "zh-Hant-TW",
            // "zh-Hans" scores 1 and "zh-Hant" scores 2.
            const int score = offered.script() == wanted.script() ? 2 : 1;
            if (score > bestScore) {
                best = folder;
                bestScore = score;
            }
        }
        // When no folder shares the language, the next preferred language is tried.
        if (!best.isEmpty())
            return best;
    }
    return kFallbackFolder;
}

QString QXLanguageHelper::defaultOftenUsed(const QStringList &preferredLanguages)
{
    const QString folder = platformFolder(preferredLanguages);
    // A missing key or an unreadable table gives an empty string.
    return QXStringsFile::load(QXStringsFile::pathForFolder(folder)).value(kDefaultOftenUsedKey);
}
