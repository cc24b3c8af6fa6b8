#pragma once

#include "DatabaseQueue.h"
#include "QXCurrency.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <span>

class QXUserDefaults;
struct QXSeedCurrency;

/// Owns the encrypted database file "db.sqlite": opens and keys it, creates and seeds it on the first start,
/// brings older files up to the current schema, and answers the currency lookups and rate updates.
///
/// Guarantees: a new file is created and seeded in one transaction, so an interrupted first start leaves a
/// file that the next start seeds again; a file that exists but cannot be read (wrong key, damage) is never
/// seeded, overwritten or deleted. Every failure is logged and ends quietly in empty results.
class QXDBHelper
{
public:
    static inline const QString kCurrentVersion = QStringLiteral("1.7");

    /// Values of the seed that depend on the device.
    struct DeviceSeed {
        QString oftenCurrency; ///< the localised default list of codes, joined by ","
        QString preferredLanguage; ///< the device's first preferred language
    };

    /// `dataDirectory` holds "db.sqlite"; `key` keys every connection and is never logged.
    QXDBHelper(const QString &dataDirectory, const QByteArray &key, QXUserDefaults &defaults, DeviceSeed seed);
    ~QXDBHelper();

    /// The process-wide instance that start-up built; null before.
    static QXDBHelper *share();
    static void setShare(QXDBHelper *instance);

    [[nodiscard]] DatabaseQueue *dbQueue() const { return m_dbQueue.get(); }
    void setDbQueue(std::unique_ptr<DatabaseQueue> queue);

    [[nodiscard]] QString getDBFilePath() const;
    void openDatabase();
    void createTables();
    void addMoreCryptocurrencies();

    [[nodiscard]] std::optional<QXCurrency> getCurrencyByShortName(const QString &shortName);
    [[nodiscard]] std::optional<QXCurrency> getCurrencyByDB(Database &db, const QString &shortName);
    static void setCurrency(QXCurrency &currency, const ResultSet &resultSet);
    [[nodiscard]] QList<QXCurrency> getAllCurrency();
    /// Replaces the record's rate by the stored one; a code without a row leaves the record as it is.
    void updateRateForCurrency(QXCurrency &currency);
    void updateCurrencyRateByShortName(const QString &shortName, double rate);

    /// `dbVersion` is the profile's stored schema version.
    [[nodiscard]] static bool needUpgradeDB(const QString &dbVersion);
    void upgradeDB(const QString &dbVersion);
    /// The whole number of a version text: read in single precision, times ten, truncated ("1.7" gives 17).
    [[nodiscard]] static int versionNumber(const QString &version);

    [[nodiscard]] bool existsKey(const QString &key, Database &db);
    void appendDBVersionInProfile();
    void updateDBVersionInProfile();
    void appendNewCurrencyFor11();
    void upgradeDBFor12();
    void upgradeDBFor13();
    void upgradeDBFor14();
    void upgradeDBFor15();
    void upgradeDBFor16();
    void upgradeDBFor17();

private:
    /// Runs `statements` as one step in its own transaction; a failing statement is skipped.
    void runStep(const std::function<void(Database &db)> &statements);
    void insertCurrencies(Database &db, std::span<const QXSeedCurrency> rows);

    QString m_dataDirectory;
    QByteArray m_key;
    QXUserDefaults &m_defaults;
    DeviceSeed m_seed;
    std::unique_ptr<DatabaseQueue> m_dbQueue;
};
