/*
 * Opens the encrypted currency database through a DatabaseQueue, seeds a new or table-less file,
 * and upgrades older schemas step by step. It also reads and writes currency rows and their rates.
 * openDatabase must run first: until a queue is set, lookups come back empty and updates and
 * upgrade steps do nothing. Seeding and each upgrade step run as one transaction inside a queue
 * block. Single failing statements are skipped or logged while the rest continue. Rates are stored
 * as decimal text, converted by QXNumberText in both directions.
 */
#include "QXDBHelper.h"

#include "QXCurrencySeed.h"
#include "QXNumberText.h"
#include "QXProfile.h"
#include "QXUserDefaults.h"
#include "StoreLog.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// Set by setShare and cleared by the destructor of the instance it points to, so share() stops
// pointing at a helper once that helper is destroyed.
QXDBHelper *s_shared = nullptr;

// Shared by the seed and the upgrades. A row whose code already exists is rejected by the primary
// key.
const QString kInsertCurrency = QStringLiteral("insert into t_currency(short_name, symbol, rate) values(?, ?, ?)");
const QString kInsertProfile = QStringLiteral("insert into t_profile(profile_key, profile_value) VALUES (?,?)");

} // namespace

QXDBHelper::QXDBHelper(const QString &dataDirectory, const QByteArray &key, QXUserDefaults &defaults, DeviceSeed seed)
    : m_dataDirectory(dataDirectory), m_key(key), m_defaults(defaults), m_seed(std::move(seed))
{
}

QXDBHelper::~QXDBHelper()
{
    if (s_shared == this)
        s_shared = nullptr;
}

QXDBHelper *QXDBHelper::share()
{
    return s_shared;
}

void QXDBHelper::setShare(QXDBHelper *instance)
{
    s_shared = instance;
}

void QXDBHelper::setDbQueue(std::unique_ptr<DatabaseQueue> queue)
{
    m_dbQueue = std::move(queue);
}

QString QXDBHelper::getDBFilePath() const
{
    return QDir(m_dataDirectory).filePath(QStringLiteral("db.sqlite"));
}

void QXDBHelper::openDatabase()
{
    const QString path = getDBFilePath();
    qCInfo(lcStore, "dbFilePath=%s", qUtf8Printable(path));

    // Whether the file existed must be known before the queue opens (and so creates) it.
    const bool existed = QFileInfo::exists(path);
    // Only a new file needs its directory made; a failure is logged and opening continues.
    if (!existed && !QDir().mkpath(m_dataDirectory))
        qCWarning(lcStore, "create data directory error:%s", qUtf8Printable(m_dataDirectory));

    setDbQueue(DatabaseQueue::databaseQueueWithPath(path));

    bool needsSeed = !existed;
    m_dbQueue->inDatabase([&](Database &db) {
        // Keying must precede every other statement on this connection. Its result is not checked;
        // an unreadable file shows up in the queries below.
        db.setKey(m_key);
        if (!m_defaults.boolForKey(QXProfile::kUpgradedEncryptionKey)) {
            // Once per installation, whatever it answers; on a brand-new file it has nothing to do.
            ResultSet migrate = db.executeQuery(QStringLiteral("PRAGMA cipher_migrate"));
            migrate.next();
            m_defaults.setValue(QXProfile::kUpgradedEncryptionKey, true);
        }
        if (existed) {
            // A file whose first start was cut short holds no tables: the seed transaction never committed.
            // A file that cannot be read at all (wrong key, damage) fails this query and is left alone.
            ResultSet tables = db.executeQuery(
                QStringLiteral("select count(*) as n from sqlite_master where type='table' and name='t_currency'"));
            // A count of 0 means seed, and 1 means the tables exist. A failed query gives no row,
            // so next() is false and nothing is seeded.
            needsSeed = tables.next() && tables.longLongForColumn(QStringLiteral("n")) == 0;
        }
    });

    // Seeding runs in its own queue block after the one above has released the queue, because
    // blocks may not nest.
    if (needsSeed)
        createTables();
}

void QXDBHelper::insertCurrencies(Database &db, std::span<const QXSeedCurrency> rows)
{
    // Each row is inserted on its own; a rejected insert, such as a duplicate code, is skipped
    // without a message.
    for (const QXSeedCurrency &row : rows)
        db.executeUpdate(kInsertCurrency,
            {QString::fromLatin1(row.shortName), QString::fromUtf16(row.symbol), QString::fromLatin1(row.text)});
}

void QXDBHelper::createTables()
{
    m_dbQueue->inDatabase([&](Database &db) {
        // The whole seed is one transaction: either the file is complete or it holds nothing.
        if (!db.beginTransaction()) {
            qCWarning(lcStore, "create table t_currency error:%s", qUtf8Printable(db.lastErrorMessage()));
            return;
        }
        if (!db.executeUpdate(QStringLiteral("create table if not exists t_currency(        short_name TEXT PRIMARY "
                                             "KEY,        symbol TEXT Default '',        icon_locate TEXT Default "
                                             "'',        rate TEXT Default '0')")))
            qCWarning(lcStore, "create table t_currency error:%s", qUtf8Printable(db.lastErrorMessage()));
        if (!db.executeUpdate(QStringLiteral("create index if not exists idx_short_name on t_currency(short_name)")))
            qCWarning(lcStore, "create index idx_short_name error:%s", qUtf8Printable(db.lastErrorMessage()));

        // Failed inserts here and below are skipped without ending the transaction.
        insertCurrencies(db, QXCurrencySeed::fiat());

        if (!db.executeUpdate(QStringLiteral("create table if not exists t_profile(        profile_key TEXT PRIMARY "
                                             "KEY,        profile_value TEXT Default '')")))
            qCWarning(lcStore, "create table t_profile error:%s", qUtf8Printable(db.lastErrorMessage()));
        if (!db.executeUpdate(QStringLiteral("create index if not exists idx_profile_key on t_profile(profile_key)")))
            qCWarning(lcStore, "create index idx_profile_key error:%s", qUtf8Printable(db.lastErrorMessage()));

        const QString often = m_seed.oftenCurrency;
        // For example, "USD,EUR,JPY" gives "USD"; a list without a comma is its own first code,
        // and an empty list gives empty text.
        const QString from = often.section(u',', 0, 0);
        const std::pair<QString, QString> profileSeed[] = {
            {QStringLiteral("often_currency"), often},
            {QStringLiteral("from_currency"), from},
            {QStringLiteral("theme_color"), QStringLiteral("0.0,121.0,255.0")},
            {QStringLiteral("need_play_sound"), QStringLiteral("1")},
            {QStringLiteral("first_run"), QStringLiteral("1")},
            {QStringLiteral("rate_last_update_time"), QStringLiteral("1467631340")},
            {QStringLiteral("decimal_digitsd"), QStringLiteral("2")},
            {QStringLiteral("db_version"), kCurrentVersion},
            {QStringLiteral("used_language"), m_seed.preferredLanguage},
        };
        for (const auto &[key, value] : profileSeed)
            db.executeUpdate(kInsertProfile, {key, value});

        insertCurrencies(db, QXCurrencySeed::cryptocurrencies());

        // A failed commit is rolled back, leaving no t_currency table, so the next openDatabase
        // seeds the file again.
        if (!db.commit()) {
            qCWarning(lcStore, "create table t_currency error:%s", qUtf8Printable(db.lastErrorMessage()));
            db.rollback();
        }
    });
}

void QXDBHelper::addMoreCryptocurrencies()
{
    // Runs as one transaction step; codes already present are rejected and skipped.
    runStep([&](Database &db) { insertCurrencies(db, QXCurrencySeed::cryptocurrencies()); });
}

std::optional<QXCurrency> QXDBHelper::getCurrencyByShortName(const QString &shortName)
{
    std::optional<QXCurrency> result;
    // Without a queue the result stays empty.
    if (m_dbQueue)
        m_dbQueue->inDatabase([&](Database &db) { result = getCurrencyByDB(db, shortName); });
    return result;
}

std::optional<QXCurrency> QXDBHelper::getCurrencyByDB(Database &db, const QString &shortName)
{
    // Uses "select *" so that setCurrency can read every column by name.
    ResultSet rs = db.executeQuery(QStringLiteral("select * from t_currency where short_name = ?"), {shortName});
    if (!rs.next())
        return std::nullopt;
    QXCurrency currency;
    setCurrency(currency, rs);
    return currency;
}

void QXDBHelper::setCurrency(QXCurrency &currency, const ResultSet &resultSet)
{
    currency.shortName = resultSet.stringForColumn(QStringLiteral("short_name"));
    currency.symbol = resultSet.stringForColumn(QStringLiteral("symbol"));
    currency.iconLocate = resultSet.stringForColumn(QStringLiteral("icon_locate"));
    // The column holds decimal text; reading it ourselves keeps every stored double exact.
    currency.rate = QXNumberText::leadingDouble(resultSet.stringForColumn(QStringLiteral("rate")));
}

QList<QXCurrency> QXDBHelper::getAllCurrency()
{
    QList<QXCurrency> all;
    if (!m_dbQueue)
        return all;
    m_dbQueue->inDatabase([&](Database &db) {
        // Ordered by code, so the list is alphabetical by short name.
        ResultSet rs = db.executeQuery(QStringLiteral("select * from t_currency order by short_name"));
        while (rs.next()) {
            QXCurrency currency;
            setCurrency(currency, rs);
            all.append(std::move(currency));
        }
    });
    return all;
}

void QXDBHelper::updateRateForCurrency(QXCurrency &currency)
{
    if (!m_dbQueue)
        return;
    m_dbQueue->inDatabase([&](Database &db) {
        ResultSet rs
            = db.executeQuery(QStringLiteral("select rate from t_currency where short_name=?"), {currency.shortName});
        if (rs.next())
            currency.rate = QXNumberText::leadingDouble(rs.stringForColumn(QStringLiteral("rate")));
    });
}

void QXDBHelper::updateCurrencyRateByShortName(const QString &shortName, double rate)
{
    if (!m_dbQueue)
        return;
    // Stored as the shortest text that reads back as the same double.
    m_dbQueue->inDatabase([&](Database &db) {
        // An unknown code updates no row, and this is not reported.
        db.executeUpdate(QStringLiteral("update t_currency set rate=? where short_name=?"),
            {QXNumberText::shortestText(rate), shortName});
    });
}

bool QXDBHelper::needUpgradeDB(const QString &dbVersion)
{
    // Any difference counts, not only an older version: empty text or any other version text also
    // asks for an upgrade.
    return dbVersion != kCurrentVersion;
}

int QXDBHelper::versionNumber(const QString &version)
{
    const float value = float(QXNumberText::leadingDouble(version));
    const float tenfold = value * 10.0f;
    return int(tenfold);
}

void QXDBHelper::upgradeDB(const QString &dbVersion)
{
    using Step = void (QXDBHelper::*)();
    // Kept in ascending order. Each step runs only when its number is above the file's version, so
    // a file at "1.5" (15) runs the steps for 16 and 17.
    static constexpr std::pair<int, Step> ladder[] = {
        {12, &QXDBHelper::upgradeDBFor12},
        {13, &QXDBHelper::upgradeDBFor13},
        {14, &QXDBHelper::upgradeDBFor14},
        {15, &QXDBHelper::upgradeDBFor15},
        {16, &QXDBHelper::upgradeDBFor16},
        {17, &QXDBHelper::upgradeDBFor17},
    };

    int from = 11;
    // An empty version first gains the db_version row and the 1.1 currencies. It then starts from
    // 11, so every step from 12 on runs.
    if (dbVersion.isEmpty()) {
        appendDBVersionInProfile();
        appendNewCurrencyFor11();
    } else {
        from = versionNumber(dbVersion);
    }
    for (const auto &[number, step] : ladder) {
        if (number > from)
            (this->*step)();
    }
    // Whatever the steps did, the stored version always ends as kCurrentVersion.
    updateDBVersionInProfile();
}

bool QXDBHelper::existsKey(const QString &key, Database &db)
{
    // True when at least one profile row has the key.
    ResultSet rs = db.executeQuery(QStringLiteral("select * from t_profile where profile_key = ?"), {key});
    return rs.next();
}

void QXDBHelper::appendDBVersionInProfile()
{
    runStep([&](Database &db) {
        if (!existsKey(QStringLiteral("db_version"), db))
            db.executeUpdate(kInsertProfile, {QStringLiteral("db_version"), kCurrentVersion});
    });
}

void QXDBHelper::updateDBVersionInProfile()
{
    runStep([&](Database &db) {
        if (existsKey(QStringLiteral("db_version"), db))
            db.executeUpdate(QStringLiteral("update t_profile set profile_value=? where profile_key=?"),
                {kCurrentVersion, QStringLiteral("db_version")});
        else
            db.executeUpdate(kInsertProfile, {QStringLiteral("db_version"), kCurrentVersion});
    });
}

void QXDBHelper::appendNewCurrencyFor11()
{
    runStep([&](Database &db) {
        for (const QXSeedCurrency &row : QXCurrencySeed::version11())
            db.executeUpdate(QStringLiteral("insert into t_currency(short_name, symbol, icon_locate) values(?, ?, ?)"),
                {QString::fromLatin1(row.shortName), QString::fromUtf16(row.symbol), QString::fromLatin1(row.text)});
    });
}

void QXDBHelper::upgradeDBFor12()
{
    runStep([&](Database &db) {
        // Drops MXV, then adds only BTC, ECS and SIT from the fiat seed, with their seed rates.
        db.executeUpdate(QStringLiteral("delete from t_currency where short_name='MXV';"));
        for (const QXSeedCurrency &row : QXCurrencySeed::fiat()) {
            const QLatin1StringView code(row.shortName);
            if (code == QLatin1StringView("BTC") || code == QLatin1StringView("ECS")
                || code == QLatin1StringView("SIT"))
                db.executeUpdate(
                    kInsertCurrency, {QString(code), QString::fromUtf16(row.symbol), QString::fromLatin1(row.text)});
        }
        // If used_language already exists, the primary key rejects this insert and the stored
        // language stays.
        db.executeUpdate(kInsertProfile, {QStringLiteral("used_language"), m_seed.preferredLanguage});
    });
}

void QXDBHelper::upgradeDBFor13()
{
    runStep([&](Database &db) {
        // Renames the currency row. The replace() calls below rewrite the code inside the
        // comma-joined profile lists, so "USD,BYR" becomes "USD,BYN".
        db.executeUpdate(QStringLiteral("update t_currency set short_name='BYN' where short_name='BYR';"));
        db.executeUpdate(QStringLiteral("update t_profile set profile_value=replace(profile_value, 'BYR', 'BYN') "
                                        "where profile_key='from_currency';"));
        db.executeUpdate(QStringLiteral("update t_profile set profile_value=replace(profile_value, 'BYR', 'BYN') "
                                        "where profile_key='often_currency';"));
    });
}

void QXDBHelper::upgradeDBFor14()
{
    runStep([&](Database &db) {
        // Same pattern as the step for 13, for MRO to MRU.
        db.executeUpdate(QStringLiteral("update t_currency set short_name='MRU' where short_name='MRO';"));
        db.executeUpdate(QStringLiteral("update t_profile set profile_value=replace(profile_value, 'MRO', 'MRU') "
                                        "where profile_key='from_currency';"));
        db.executeUpdate(QStringLiteral("update t_profile set profile_value=replace(profile_value, 'MRO', 'MRU') "
                                        "where profile_key='often_currency';"));
    });
}

void QXDBHelper::upgradeDBFor15()
{
    runStep([&](Database &db) {
        // Only the all-black theme value is reset; any other colour stays.
        db.executeUpdate(QStringLiteral("update t_profile set profile_value='0.0,121.0,255.0' where "
                                        "profile_key='theme_color' and profile_value='0.0,0.0,0.0';"));
    });
}

void QXDBHelper::upgradeDBFor16()
{
    // Runs in its own transaction through runStep.
    addMoreCryptocurrencies();
}

void QXDBHelper::upgradeDBFor17()
{
    runStep([&](Database &db) {
        // Changes only the INR row's symbol; its rate is kept.
        db.executeUpdate(QStringLiteral("update t_currency set symbol='\u20B9' where short_name='INR'"));
    });
}

void QXDBHelper::runStep(const std::function<void(Database &db)> &statements)
{
    if (!m_dbQueue)
        return;
    m_dbQueue->inDatabase([&](Database &db) {
        // If no transaction starts, the statements still run, each taking effect on its own, and
        // there is nothing to commit.
        const bool inTransaction = db.beginTransaction();
        statements(db);
        // A failed commit is rolled back, undoing the whole step.
        if (inTransaction && !db.commit())
            db.rollback();
    });
}
