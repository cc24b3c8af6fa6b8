#pragma once

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

class QXStringDefaults;

/// The interface language: which of the localisation folders is in use, and the lookup of every
/// user-visible text in that folder's table. The language is the application's own choice (the profile's
/// language), mapped onto a folder by the first prefix it begins with; anything else reads English.
/// Changing the language reloads the table at once and emits languageChanged(), so screens redraw without
/// a restart. Main thread only.
class QXLanguageHelper : public QObject
{
    Q_OBJECT
public:
    /// User-defaults key of the folder last chosen.
    static inline const QString kUsedLanguageKey = QStringLiteral("qx_language_helper_used_language");
    /// The folders and their prefixes, in list order: "folder*prefix" entries joined by ",".
    static inline const QString kLanguageList = QStringLiteral(
        "de*de,en*en,es*es,fr*fr,ja*ja,ko*ko,pl*pl,pt-PT*pt,ru*ru,zh-Hans*zh-Hans,zh-Hant*zh-Hant,it*it");
    /// The folder used when no prefix matches.
    static inline const QString kFallbackFolder = QStringLiteral("en");
    /// Key of the application's localised display name.
    static inline const QString kDisplayNameKey = QStringLiteral("CFBundleDisplayName");
    /// Key of the often-used list a new database starts with.
    static inline const QString kDefaultOftenUsedKey = QStringLiteral("Default_Often_used");

    /// `preferredLanguages` are the platform's preferred languages, most preferred first (see
    /// devicePreferredLanguages()); they answer usedLanguage() when nothing is stored.
    QXLanguageHelper(QXStringDefaults &defaults, const QStringList &preferredLanguages, QObject *parent = nullptr);
    ~QXLanguageHelper() override;

    /// The process-wide instance that start-up built; null before.
    static QXLanguageHelper *share();
    static void setShare(QXLanguageHelper *instance);

    /// Replaces the folder and prefix lists by the "folder*prefix" entries of `list`, in order. An entry
    /// without both parts is left out with a log line.
    void initLanguageList(const QString &list);
    /// Chooses the folder for `language`, loads its table and records the folder in the user defaults.
    void setLanguage(const QString &language);
    /// The same choice and load as setLanguage(), without recording it: a language for this run only.
    void loadLanguage(const QString &language);
    /// The folder the prefix rule gives for `language`: the first prefix it begins with (case-sensitive),
    /// otherwise "en".
    [[nodiscard]] QString folderForLanguage(const QString &language) const;

    /// The text of `key` in the current table. A missing key gives `alter`, or the key itself when `alter`
    /// is null.
    Q_INVOKABLE QString get(const QString &key, const QString &alter = QString()) const;
    /// The localised full name of a currency code (any letter case).
    Q_INVOKABLE QString currencyFullName(const QString &code) const;
    /// The application's name as shown to the user.
    [[nodiscard]] QString displayName() const { return get(kDisplayNameKey); }

    /// Writes the folder to the user defaults, which reach the disk at once.
    void saveUsedLanguage(const QString &folder);
    /// The stored folder; when nothing is stored, the first preferred language, which is then saved.
    [[nodiscard]] QString usedLanguage();

    [[nodiscard]] QString currentFolder() const { return m_currentFolder; }
    /// Every key and text of the current table.
    [[nodiscard]] const QHash<QString, QString> &table() const { return m_table; }
    [[nodiscard]] QStringList folders() const { return m_folders; }
    [[nodiscard]] QStringList prefixes() const { return m_prefixes; }

    /// The platform's preferred languages as identifiers of the form the prefixes expect: the system's UI
    /// languages, with the script written out for Chinese ("zh-Hant-TW", "zh-Hans-CN"), whose interface
    /// text depends on the script rather than the region. Never empty: "en" when the system names none.
    [[nodiscard]] static QStringList devicePreferredLanguages(
        const QStringList &uiLanguages = QLocale::system().uiLanguages());
    /// The folders the application ships, read from its resources.
    [[nodiscard]] static QStringList availableFolders();
    /// The platform's own choice among `folders` for the preferred languages, as a bundle's preferred
    /// localisation: the first preferred language that any folder serves picks the folder that fits it
    /// best (same tag, else same language and script, else same language); "en" when none serves any.
    [[nodiscard]] static QString platformFolder(
        const QStringList &preferredLanguages, const QStringList &folders = availableFolders());
    /// "Default_Often_used" of the platform's chosen folder: the often-used list a new database starts with.
    [[nodiscard]] static QString defaultOftenUsed(const QStringList &preferredLanguages);

signals:
    /// A new table was loaded; every shown text must be looked up again.
    void languageChanged();

private:
    QXStringDefaults &m_defaults;
    const QStringList m_preferredLanguages;
    QStringList m_folders;
    QStringList m_prefixes;
    QString m_currentFolder;
    QHash<QString, QString> m_table;
};
