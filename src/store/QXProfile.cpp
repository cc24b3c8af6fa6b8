/*
 * Keeps the settings in memory and moves them to and from t_profile one key at a time.
 * loadAllProfileInfo matches each stored profile_key against the key texts. savePrileInfo turns
 * one field into text with storedText and updates the row named by keyText. SaveKey numbers index
 * kKeys, so the enum and the array must keep the same order. Two further values go through the
 * user defaults instead of the database.
 */
#include "QXProfile.h"

#include "QXDBHelper.h"
#include "QXNumberText.h"
#include "QXUserDefaults.h"
#include "StoreLog.h"

namespace
{

// This stays null until setShare() is called. The destructor clears it if the shared object is the
// one being destroyed, so share() does not hand out a destroyed object.
QXProfile *s_shared = nullptr;

// Entry n is the profile_key of SaveKey n, so a new key needs an enum value and an entry at the
// same position.
const char *const kKeys[] = {
    "rate_last_update_time",
    "from_currency",
    "often_currency",
    "theme_color",
    "need_play_sound",
    "first_run",
    "decimal_digitsd",
    "db_version",
    "used_language",
};

} // namespace

QXProfile::QXProfile(QXDBHelper &dbHelper, QXUserDefaults &defaults, QObject *parent)
    : QObject(parent), m_dbHelper(dbHelper), m_defaults(defaults)
{
}

QXProfile::~QXProfile()
{
    if (s_shared == this)
        s_shared = nullptr;
}

QXProfile *QXProfile::share()
{
    return s_shared;
}

void QXProfile::setShare(QXProfile *instance)
{
    s_shared = instance;
}

QString QXProfile::keyText(int saveKey)
{
    // UsedLanguage is the last key, so this bound keeps the index inside kKeys.
    if (saveKey < 0 || saveKey > UsedLanguage)
        return {};
    return QString::fromLatin1(kKeys[saveKey]);
}

void QXProfile::loadAllProfileInfo()
{
    DatabaseQueue *queue = m_dbHelper.dbQueue();
    // Without a queue nothing is read, and every field keeps its value.
    if (!queue)
        return;
    queue->inDatabase([&](Database &db) {
        ResultSet rs = db.executeQuery(QStringLiteral("select * from t_profile"));
        while (rs.next()) {
            const QString key = rs.stringForColumn(QStringLiteral("profile_key"));
            const QString value = rs.stringForColumn(QStringLiteral("profile_value"));
            // Unknown keys are skipped. The flag rows are true only for the exact text "1", so
            // "true" or " 1" reads as false.
            if (key == u"rate_last_update_time")
                m_rateLastUpdateTime = QXNumberText::leadingLongLong(value);
            else if (key == u"from_currency")
                m_fromCurrency = value;
            else if (key == u"often_currency")
                m_oftenCurrency = value;
            else if (key == u"theme_color")
                m_themeColor = value;
            else if (key == u"need_play_sound")
                m_needPlaySound = value == u"1";
            else if (key == u"first_run")
                m_firstRun = value == u"1";
            else if (key == u"decimal_digitsd")
                m_decimalDigitsd = QXNumberText::leadingInt(value);
            else if (key == u"db_version")
                m_dbVersion = value;
            else if (key == u"used_language")
                m_usedLanguage = value;
        }
    });
}

QString QXProfile::storedText(int saveKey) const
{
    switch (saveKey) {
    case RateLastUpdateTime:
        return QString::number(m_rateLastUpdateTime);
    case FromCurrency:
        return m_fromCurrency;
    case OftenCurrency:
        return m_oftenCurrency;
    case ThemeColor:
        return m_themeColor;
    case NeedPlaySound:
        // Flags are written as "1" or "0", which matches the only form that loadAllProfileInfo
        // reads as true.
        return m_needPlaySound ? QStringLiteral("1") : QStringLiteral("0");
    case FirstRun:
        return m_firstRun ? QStringLiteral("1") : QStringLiteral("0");
    case DecimalDigitsd:
        return QString::number(m_decimalDigitsd);
    case DbVersion:
        return m_dbVersion;
    case UsedLanguage:
        return m_usedLanguage;
    default:
        return {};
    }
}

void QXProfile::savePrileInfo(int saveKey)
{
    if (saveKey < 0 || saveKey > UsedLanguage)
        return;
    if (DatabaseQueue *queue = m_dbHelper.dbQueue()) {
        // A text that was never loaded is saved as the empty text.
        const QString value = storedText(saveKey);
        // A failed update is only logged: the value in memory stays and the caller is not told.
        queue->inDatabase([&](Database &db) {
            if (!db.executeUpdate(QStringLiteral("update t_profile set profile_value=? where profile_key=?"),
                    {value, keyText(saveKey)}))
                qCWarning(lcStore, "update t_profile error:%s", qUtf8Printable(db.lastErrorMessage()));
        });
    }
    // The signal is emitted even when there was no queue and nothing was written.
    if (saveKey == FromCurrency || saveKey == OftenCurrency || saveKey == UsedLanguage)
        emit watchStateSaved(saveKey);
}

QString QXProfile::defaultMoney() const
{
    return m_defaults.stringForKey(kDefaultMoneyKey, QStringLiteral("100"));
}

void QXProfile::setDefaultMoney(const QString &value)
{
    m_defaults.setValue(kDefaultMoneyKey, value);
}

bool QXProfile::isUpgradedEncryption() const
{
    return m_defaults.boolForKey(kUpgradedEncryptionKey, false);
}

void QXProfile::setIsUpgradedEncryption(bool value)
{
    m_defaults.setValue(kUpgradedEncryptionKey, value);
}
