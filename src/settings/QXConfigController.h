#pragma once

#include "QXSpecifierListModel.h"
#include "QXStoreLinks.h"
#include "QXUISpecifier.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>

class QXLanguageHelper;
class QXLinkOpener;
class QXProfile;

/// The settings screen's logic: the key sound, the interface language, the number of decimal digits and the
/// theme colour, each written to the profile the moment it changes, and the rows leading to the about screen
/// and to the maker's other applications.
///
/// Rows (sections of QXUISpecifier, shown by SettingsScreen.qml through `model`):
///   0: "Sound" (switch), "Language" (title-value), "DecimalDigits" (title-value)
///   1: "Theme" (view: the current colour), "ThemeList" (view: the twelve colours, only while the list is open)
///   2: "More", "About" (title only)
///
/// After each change the main screen is told through one of the four reload signals, which the application
/// connects to the main screen's reload operations. Choosing the value that is already set changes and saves
/// nothing. Main thread only.
class QXConfigController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor themeColor READ themeColor NOTIFY themeColorChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QXSpecifierListModel *model READ model CONSTANT)
    Q_PROPERTY(bool selThemeList READ selThemeList NOTIFY selThemeListChanged)
    Q_PROPERTY(QVariantList themeColors READ themeColors CONSTANT)
    Q_PROPERTY(int themeIndex READ themeIndex NOTIFY themeColorChanged)
    Q_PROPERTY(QString selIndexPath READ selIndexPath NOTIFY pickerChanged)
    Q_PROPERTY(int settingsType READ settingsType NOTIFY pickerChanged)
    Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY pickerChanged)
    Q_PROPERTY(QStringList pickerViewItems READ pickerViewItems NOTIFY pickerChanged)
    Q_PROPERTY(int pickerSelectedRow READ pickerSelectedRow NOTIFY pickerChanged)

public:
    /// The twelve theme colours, "r,g,b" entries joined by "*"; the stored theme is one entry's text.
    static inline const QString kThemeColorList = QStringLiteral(
        "166.0,38.0,191.0*0.0,121.0,255.0*0.0,191.0,255.0*254.0,54.0,54.0*219.0,3.0,219.0*0.0,153.0,68.0*"
        "255.0,180.0,0.0*248.0,161.0,161.0*14.0,48.0,107.0*66.0,23.0,110.0*119.0,17.0,53.0*0.0,86.0,111.0");

    static inline const QString kSoundKey = QStringLiteral("Sound");
    static inline const QString kLanguageKey = QStringLiteral("Language");
    static inline const QString kDecimalDigitsKey = QStringLiteral("DecimalDigits");
    static inline const QString kThemeKey = QStringLiteral("Theme");
    static inline const QString kThemeListKey = QStringLiteral("ThemeList");
    static inline const QString kMoreKey = QStringLiteral("More");
    static inline const QString kAboutKey = QStringLiteral("About");

    /// What the open picker edits.
    enum SettingsType { DecimalDigitsType = 0, LanguageType = 1, NoPicker = -1 };
    Q_ENUM(SettingsType)

    /// Builds the lists and the rows from the current profile; the colour list starts closed.
    QXConfigController(QXProfile &profile,
        QXLanguageHelper &languageHelper,
        QXLinkOpener &linkOpener,
        const QXStoreLinks &storeLinks,
        QObject *parent = nullptr);
    ~QXConfigController() override;

    /// Fills the decimal-digit texts "0" to "10" and the language codes and names from the twelve "Language_%d"
    /// texts ("code,name").
    void loadArrayList();
    /// Builds the rows afresh from the profile.
    void initConfigInfo();
    /// The rows again in the current language.
    void reloadText();

    /// A row was tapped.
    Q_INVOKABLE void didSelectRowWithKey(const QString &key);
    /// The sound switch changed.
    Q_INVOKABLE void swiCommon_Changed(bool on);
    /// The swatch of colour `index` (0 to 11) was tapped.
    Q_INVOKABLE void btnTheme_Click(int index);
    /// Opens or closes the colour list.
    Q_INVOKABLE void reloadThemeSection();
    /// The picker's choice; anything but exactly one row changes nothing.
    Q_INVOKABLE void pickerViewDidSelectedItemsAtRows(const QList<int> &rows);
    /// The picker closed: the row it was opened for is forgotten.
    Q_INVOKABLE void pickerViewDidCanceled();
    /// Opens the product's own page in the store.
    Q_INVOKABLE void openAppInAppStore();

    [[nodiscard]] QColor themeColor() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QXSpecifierListModel *model() const { return m_model; }
    [[nodiscard]] bool selThemeList() const { return m_selThemeList; }
    [[nodiscard]] QVariantList themeColors() const;
    /// The index of the profile's theme among the twelve colours, or −1.
    [[nodiscard]] int themeIndex() const;
    [[nodiscard]] QString selIndexPath() const { return m_selIndexPath; }
    [[nodiscard]] int settingsType() const { return m_settingsType; }
    [[nodiscard]] QString pickerTitle() const { return m_pickerTitle; }
    [[nodiscard]] QStringList pickerViewItems() const { return m_pickerViewItems; }
    [[nodiscard]] int pickerSelectedRow() const { return m_pickerSelectedRow; }

    [[nodiscard]] const QStringList &arrDecimalDigits() const { return m_arrDecimalDigits; }
    [[nodiscard]] const QStringList &arrLanguageCode() const { return m_arrLanguageCode; }
    [[nodiscard]] const QStringList &arrLanguage() const { return m_arrLanguage; }
    [[nodiscard]] const QXUISpecifierSections &arrConfig() const;
    [[nodiscard]] static QStringList themeColorTexts();

    /// The entry of the language lists that stands for `language`: the first code it begins with; else the
    /// code of the folder the interface shows for it (pt-BR reads pt-PT); else "en".
    [[nodiscard]] int languageIndexForValue(const QString &language) const;

signals:
    void themeColorChanged();
    void textsChanged();
    void selThemeListChanged();
    void pickerChanged();
    /// Open the picker with pickerTitle, pickerViewItems and pickerSelectedRow.
    void pickerRequested();

    /// The main screen must follow a new setting.
    void reloadForSoundChange();
    void reloadForLanguageChange();
    void reloadForDecimal();
    void reloadForThemeChange();

    /// The about row was chosen.
    void aboutRequested();
    /// The maker's other applications were asked for; their store page has been opened already.
    void moreRequested();

private:
    void openPicker(SettingsType type, const QString &title, const QStringList &items, int selected);
    void updateRow(const QString &key);
    [[nodiscard]] QXUISpecifier specifierFor(const QString &key) const;

    QXProfile &m_profile;
    QXLanguageHelper &m_languageHelper;
    QXLinkOpener &m_linkOpener;
    QXStoreLinks m_storeLinks;
    QXSpecifierListModel *m_model;

    bool m_selThemeList = false;
    QStringList m_arrDecimalDigits;
    QStringList m_arrLanguageCode;
    QStringList m_arrLanguage;
    QString m_selIndexPath;
    int m_settingsType = NoPicker;
    QString m_pickerTitle;
    QStringList m_pickerViewItems;
    int m_pickerSelectedRow = -1;
};
