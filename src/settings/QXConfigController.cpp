/*
 * Runs the settings screen. It builds the rows from the profile and the language table, keeps them
 * in the model, and handles taps, the value picker, the sound switch and the theme list. Choosing
 * decimal digits or language opens a picker: openPicker stores the type, title, items and selected
 * row, and pickerViewDidSelectedItemsAtRows or pickerViewDidCanceled closes it. m_selIndexPath
 * marks the row whose picker is open. Each accepted change is written to the profile, saved, and
 * announced with its own reload signal, and the affected row is then rebuilt.
 */
#include "QXConfigController.h"

#include "QXLanguageHelper.h"
#include "QXLinkOpener.h"
#include "QXProfile.h"
#include "QXSpecifierListModel.h"
#include "QXTexts.h"
#include "QXUtility.h"

namespace
{

// The digits picker offers 0 to 10, which is eleven items.
constexpr int kMaxDecimalDigits = 10;
constexpr int kLanguageCount = 12;
// The row used when neither a code prefix nor the language's folder matches.
const QString kFallbackLanguage = QStringLiteral("en");

} // namespace

QXConfigController::QXConfigController(QXProfile &profile,
    QXLanguageHelper &languageHelper,
    QXLinkOpener &linkOpener,
    const QXStoreLinks &storeLinks,
    QObject *parent)
    : QObject(parent)
    , m_profile(profile)
    , m_languageHelper(languageHelper)
    , m_linkOpener(linkOpener)
    , m_storeLinks(storeLinks)
    , m_model(new QXSpecifierListModel(this))
{
    loadArrayList();
    initConfigInfo();
    // Whoever switches the language, the rows follow.
    connect(&m_languageHelper, &QXLanguageHelper::languageChanged, this, &QXConfigController::reloadText);
}

QXConfigController::~QXConfigController() = default;

QStringList QXConfigController::themeColorTexts()
{
    // The theme colours are one '*'-separated string. Its order sets the indices used by
    // themeColors, themeIndex and btnTheme_Click.
    return kThemeColorList.split(u'*');
}

void QXConfigController::loadArrayList()
{
    m_arrDecimalDigits.clear();
    for (int digits = 0; digits <= kMaxDecimalDigits; ++digits)
        m_arrDecimalDigits.append(QString::number(digits));

    m_arrLanguageCode.clear();
    m_arrLanguage.clear();
    // Each table entry "Language_n" is read as "code,name". A missing part becomes an empty
    // string, so both lists always hold kLanguageCount items and stay index-aligned.
    for (int n = 1; n <= kLanguageCount; ++n) {
        const QStringList parts = m_languageHelper.get(QStringLiteral("Language_%1").arg(n)).split(u',');
        m_arrLanguageCode.append(parts.value(0));
        m_arrLanguage.append(parts.value(1));
    }
}

int QXConfigController::languageIndexForValue(const QString &language) const
{
    // The first code that prefixes the value wins: a code "en" matches both "en" and "en-GB".
    // Empty codes are skipped because they would match everything.
    for (int i = 0; i < m_arrLanguageCode.size(); ++i) {
        if (!m_arrLanguageCode.at(i).isEmpty() && language.startsWith(m_arrLanguageCode.at(i)))
            return i;
    }
    // A language none of the codes begins, such as pt-BR, still reads one of the folders; the row names that
    // one rather than a language the interface does not show.
    const int shown = int(m_arrLanguageCode.indexOf(m_languageHelper.folderForLanguage(language)));
    if (shown >= 0)
        return shown;
    // If "en" is not in the list either, the result is -1 and callers get an empty name from
    // value().
    return int(m_arrLanguageCode.indexOf(kFallbackLanguage));
}

QXUISpecifier QXConfigController::specifierFor(const QString &key) const
{
    // The switch row carries its state as the value "1" or "0".
    if (key == kSoundKey) {
        return QXUISpecifier::make(key,
            QXUISpecifier::kSwitchIdentifier,
            QXTexts::format(m_languageHelper.get(QStringLiteral("Sound")), {m_languageHelper.displayName()}),
            m_profile.needPlaySound() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (key == kLanguageKey) {
        QXUISpecifier row = QXUISpecifier::make(key,
            QXUISpecifier::kTitleValueIdentifier,
            m_languageHelper.get(QStringLiteral("Language_Name")),
            m_profile.usedLanguage());
        // The language row shows the profile's code as its value and the matching language name as
        // its detail text.
        row.detailText = m_arrLanguage.value(languageIndexForValue(row.value));
        return row;
    }
    if (key == kDecimalDigitsKey) {
        return QXUISpecifier::make(key,
            QXUISpecifier::kTitleValueIdentifier,
            m_languageHelper.get(QStringLiteral("DecimalDigits")),
            QString::number(m_profile.decimalDigitsd()));
    }
    if (key == kThemeKey) {
        return QXUISpecifier::make(key,
            QXUISpecifier::kViewIdentifier,
            m_languageHelper.get(QStringLiteral("ColorScheme")),
            m_profile.themeColor());
    }
    if (key == kThemeListKey)
        return QXUISpecifier::make(key, QXUISpecifier::kViewIdentifier, QString());
    if (key == kMoreKey) {
        return QXUISpecifier::make(
            key, QXUISpecifier::kTitleOnlyIdentifier, m_languageHelper.get(QStringLiteral("Settings_More")));
    }
    // Only kAboutKey should reach this point; in a release build any other key also produces the
    // About row.
    Q_ASSERT(key == kAboutKey);
    return QXUISpecifier::make(
        key, QXUISpecifier::kTitleOnlyIdentifier, m_languageHelper.get(QStringLiteral("Settings_About_Title")));
}

void QXConfigController::initConfigInfo()
{
    // The colour list row belongs to the theme section only while the list is open, so rebuilding
    // keeps it open or closed as it was.
    QList<QXUISpecifier> theme {specifierFor(kThemeKey)};
    if (m_selThemeList)
        theme.append(specifierFor(kThemeListKey));
    m_model->setSections({
        {specifierFor(kSoundKey), specifierFor(kLanguageKey), specifierFor(kDecimalDigitsKey)},
        theme,
        {specifierFor(kMoreKey), specifierFor(kAboutKey)},
    });
}

const QXUISpecifierSections &QXConfigController::arrConfig() const
{
    return m_model->sections();
}

void QXConfigController::reloadText()
{
    // The lists are loaded before the rows are rebuilt, because the language row's detail text
    // reads m_arrLanguage.
    loadArrayList();
    initConfigInfo();
    emit textsChanged();
}

QString QXConfigController::title() const
{
    return m_languageHelper.get(QStringLiteral("Settings"));
}

QColor QXConfigController::themeColor() const
{
    return QXUtility::themeColorByRGB(m_profile.themeColor());
}

QVariantList QXConfigController::themeColors() const
{
    QVariantList colors;
    for (const QString &text : themeColorTexts())
        colors.append(QXUtility::colorByRGB(text));
    return colors;
}

int QXConfigController::themeIndex() const
{
    // Returns -1 when the saved colour is not in the list.
    return int(themeColorTexts().indexOf(m_profile.themeColor()));
}

void QXConfigController::updateRow(const QString &key)
{
    m_model->updateSpecifier(specifierFor(key));
}

void QXConfigController::didSelectRowWithKey(const QString &key)
{
    // Keys not present in the model are ignored, such as the colour list row while it is closed.
    if (m_model->indexOfKey(key) < 0)
        return;
    // The sound row is changed through its switch, never through a picker, so tapping it does not
    // mark a selection.
    if (key != kSoundKey && m_selIndexPath != key) {
        m_selIndexPath = key;
        emit pickerChanged();
    }
    if (key == kThemeKey) {
        reloadThemeSection();
    } else if (key == kDecimalDigitsKey) {
        openPicker(DecimalDigitsType,
            m_languageHelper.get(QStringLiteral("DecimalDigits")),
            m_arrDecimalDigits,
            qBound(0, m_profile.decimalDigitsd(), kMaxDecimalDigits));
    } else if (key == kLanguageKey) {
        // The row's current value is preferred over the profile; the profile is used only when the
        // row is missing.
        const QXUISpecifier *row = m_model->specifierForKey(kLanguageKey);
        openPicker(LanguageType,
            m_languageHelper.get(QStringLiteral("Language_Name")),
            m_arrLanguage,
            languageIndexForValue(row ? row->value : m_profile.usedLanguage()));
    } else if (key == kAboutKey) {
        emit aboutRequested();
    } else if (key == kMoreKey) {
        m_linkOpener.openUrl(m_storeLinks.developerPageUrl());
        emit moreRequested();
    }
    // Rows without a picker are done with at once.
    if (key != kDecimalDigitsKey && key != kLanguageKey && !m_selIndexPath.isEmpty()) {
        m_selIndexPath.clear();
        emit pickerChanged();
    }
}

void QXConfigController::openPicker(SettingsType type, const QString &title, const QStringList &items, int selected)
{
    // The state is set before pickerChanged, so listeners read the new picker. pickerRequested is
    // emitted last, to open it.
    m_settingsType = type;
    m_pickerTitle = title;
    m_pickerViewItems = items;
    m_pickerSelectedRow = selected;
    emit pickerChanged();
    emit pickerRequested();
}

void QXConfigController::pickerViewDidSelectedItemsAtRows(const QList<int> &rows)
{
    // Only a single selected row acts; any other selection just closes the picker.
    if (rows.size() == 1) {
        const int row = rows.first();
        // Rows outside 0–10, or equal to the current value, skip saving and signalling.
        if (m_settingsType == DecimalDigitsType && row >= 0 && row <= kMaxDecimalDigits
            && row != m_profile.decimalDigitsd()) {
            m_profile.setDecimalDigitsd(row);
            m_profile.savePrileInfo(QXProfile::DecimalDigitsd);
            emit reloadForDecimal();
            updateRow(kDecimalDigitsKey);
        } else if (m_settingsType == LanguageType && row >= 0 && row < m_arrLanguageCode.size()) {
            const QString code = m_arrLanguageCode.at(row);
            if (!code.isEmpty() && code != m_profile.usedLanguage()) {
                m_profile.setUsedLanguage(code);
                m_profile.savePrileInfo(QXProfile::UsedLanguage);
                // Loading the new table rebuilds these rows (reloadText) before the main screen redraws.
                m_languageHelper.setLanguage(code);
                emit reloadForLanguageChange();
                updateRow(kLanguageKey);
            }
        }
    }
    // The picker closes in every case, whether or not anything changed.
    pickerViewDidCanceled();
}

void QXConfigController::pickerViewDidCanceled()
{
    m_selIndexPath.clear();
    m_settingsType = NoPicker;
    emit pickerChanged();
}

void QXConfigController::swiCommon_Changed(bool on)
{
    // Setting the state it already has does nothing, so no save or signal happens.
    if (on == m_profile.needPlaySound())
        return;
    m_profile.setNeedPlaySound(on);
    m_profile.savePrileInfo(QXProfile::NeedPlaySound);
    updateRow(kSoundKey);
    emit reloadForSoundChange();
}

void QXConfigController::reloadThemeSection()
{
    // Each call toggles the list. The list row goes in at section 1, row 1, directly under the
    // theme row.
    m_selThemeList = !m_selThemeList;
    if (m_selThemeList) {
        m_model->insertSpecifier(1, 1, specifierFor(kThemeListKey));
    } else {
        m_model->removeSpecifier(kThemeListKey);
    }
    emit selThemeListChanged();
    emit themeColorChanged();
    emit reloadForThemeChange();
}

void QXConfigController::btnTheme_Click(int index)
{
    const QStringList colors = themeColorTexts();
    // An out-of-range index is ignored and leaves the list as it is.
    if (index < 0 || index >= colors.size())
        return;
    const bool changed = colors.at(index) != m_profile.themeColor();
    if (changed) {
        m_profile.setThemeColor(colors.at(index));
        m_profile.savePrileInfo(QXProfile::ThemeColor);
        updateRow(kThemeKey);
        emit themeColorChanged();
    }
    // Closing the list repaints this screen and tells the main screen.
    if (m_selThemeList)
        reloadThemeSection();
    else if (changed)
        emit reloadForThemeChange();
}

void QXConfigController::openAppInAppStore()
{
    m_linkOpener.openUrl(m_storeLinks.productPageUrl());
}
