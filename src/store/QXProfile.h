#pragma once

#include <QObject>
#include <QString>

class QXDBHelper;
class QXUserDefaults;

/// The user's settings in memory: nine rows of t_profile, each saved on its own by savePrileInfo(), and two
/// values kept in the user defaults. Setters change memory only; the caller saves the key it changed.
class QXProfile : public QObject
{
    Q_OBJECT
public:
    /// Save keys, in the order of the t_profile rows.
    enum SaveKey {
        RateLastUpdateTime = 0,
        FromCurrency = 1,
        OftenCurrency = 2,
        ThemeColor = 3,
        NeedPlaySound = 4,
        FirstRun = 5,
        DecimalDigitsd = 6,
        DbVersion = 7,
        UsedLanguage = 8,
    };
    Q_ENUM(SaveKey)

    static inline const QString kUpgradedEncryptionKey = QStringLiteral("upgraded_Encryption");
    static inline const QString kDefaultMoneyKey = QStringLiteral("default_Money");

    QXProfile(QXDBHelper &dbHelper, QXUserDefaults &defaults, QObject *parent = nullptr);
    ~QXProfile() override;

    static QXProfile *share();
    static void setShare(QXProfile *instance);

    /// Replaces the properties by the stored rows; a missing row keeps the value in memory.
    void loadAllProfileInfo();
    /// Writes one property to its row (update only: a missing row is not created). Keys outside 0 to 8 write
    /// nothing. After saving the source, the list or the language, watchStateSaved() is emitted.
    void savePrileInfo(int saveKey);

    [[nodiscard]] static QString keyText(int saveKey);

    [[nodiscard]] qint64 rateLastUpdateTime() const { return m_rateLastUpdateTime; }
    void setRateLastUpdateTime(qint64 value) { m_rateLastUpdateTime = value; }
    [[nodiscard]] QString fromCurrency() const { return m_fromCurrency; }
    void setFromCurrency(const QString &value) { m_fromCurrency = value; }
    [[nodiscard]] QString oftenCurrency() const { return m_oftenCurrency; }
    void setOftenCurrency(const QString &value) { m_oftenCurrency = value; }
    [[nodiscard]] QString themeColor() const { return m_themeColor; }
    void setThemeColor(const QString &value) { m_themeColor = value; }
    [[nodiscard]] bool needPlaySound() const { return m_needPlaySound; }
    void setNeedPlaySound(bool value) { m_needPlaySound = value; }
    [[nodiscard]] bool firstRun() const { return m_firstRun; }
    void setFirstRun(bool value) { m_firstRun = value; }
    [[nodiscard]] int decimalDigitsd() const { return m_decimalDigitsd; }
    void setDecimalDigitsd(int value) { m_decimalDigitsd = value; }
    [[nodiscard]] QString dbVersion() const { return m_dbVersion; }
    void setDbVersion(const QString &value) { m_dbVersion = value; }
    [[nodiscard]] QString usedLanguage() const { return m_usedLanguage; }
    void setUsedLanguage(const QString &value) { m_usedLanguage = value; }

    /// The last amount typed for the source, engine form; "100" when none was stored.
    [[nodiscard]] QString defaultMoney() const;
    void setDefaultMoney(const QString &value);
    [[nodiscard]] bool isUpgradedEncryption() const;
    void setIsUpgradedEncryption(bool value);

signals:
    /// The source currency, the often-used list or the language was saved: the watch needs the new state.
    void watchStateSaved(int saveKey);

private:
    [[nodiscard]] QString storedText(int saveKey) const;

    QXDBHelper &m_dbHelper;
    QXUserDefaults &m_defaults;

    qint64 m_rateLastUpdateTime = 0;
    QString m_fromCurrency;
    QString m_oftenCurrency;
    QString m_themeColor;
    bool m_needPlaySound = false;
    bool m_firstRun = false;
    int m_decimalDigitsd = 0;
    QString m_dbVersion;
    QString m_usedLanguage;
};
