/*
 * Tests the encrypted currency store from end to end. Each case builds a StoreFixture on a fresh
 * temporary directory and opens it as start-up does. The cases then check the seeded currencies
 * and profile, a reopen, recovery from a killed first start, unreadable files, a blocked data
 * directory, the version upgrade ladder, rate round trips, bound lookups, profile saves and the
 * leading-number parser. The helpers in the anonymous namespace go past QXDBHelper's own methods
 * through its dbQueue, to plant older or damaged states with raw SQL and to read single values
 * back. Cases that reopen a directory destroy the first fixture in an inner block before building
 * the second.
 */
#include "Database.h"
#include "QXCurrencySeed.h"
#include "QXNumberText.h"
#include "StoreFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

/// Reads a whole file, to show that a failed open left it byte for byte as it was.
QByteArray fileBytes(const QString &path)
{
    // A missing or unreadable file yields an empty array, so a comparison involving a file that
    // cannot be read compares empty bytes.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Runs SQL on the store's file directly, below the helper: sets up the older states the upgrades start from.
void execute(StoreFixture &store, const QString &sql, const QVariantList &arguments = {})
{
    // The statement runs through the helper's own queue, so it sees the tables behind the key. A
    // failing statement marks the test failed with the database's own error text.
    store.dbHelper.dbQueue()->inDatabase(
        [&](Database &db) { QVERIFY2(db.executeUpdate(sql, arguments), qPrintable(db.lastErrorMessage())); });
}

// Returns the column named v of the first row, or an empty string when the query yields no row.
// Every query passed here must therefore alias its value as v, and callers convert the text
// themselves.
QString scalar(StoreFixture &store, const QString &sql, const QVariantList &arguments = {})
{
    QString value;
    store.dbHelper.dbQueue()->inDatabase([&](Database &db) {
        ResultSet rs = db.executeQuery(sql, arguments);
        if (rs.next())
            value = rs.stringForColumn(QStringLiteral("v"));
    });
    return value;
}

// A freshly seeded store holds 9 profile rows. Later tests use this count to show that upgrades
// and saves neither add nor lose rows.
int profileRowCount(StoreFixture &store)
{
    return scalar(store, QStringLiteral("select count(*) as v from t_profile")).toInt();
}

} // namespace

class StoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so nothing here touches the user's real
    // data or settings directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The seed lists hold 165 fiat and 100 crypto codes, 265 in all, but the table holds 264 rows.
    // The single XCP row checks that a code is never stored twice.
    void firstStartSeedsEverything()
    {
        QTemporaryDir dir;
        StoreFixture store(dir.path());
        // ignoreMessage hides the info line that open logs with the database path, and it fails
        // the test if open does not log that line.
        QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("dbFilePath=") + store.dbHelper.getDBFilePath()));
        store.open();

        const QList<QXCurrency> all = store.dbHelper.getAllCurrency();
        QCOMPARE(all.size(), 264);
        QCOMPARE(qsizetype(QXCurrencySeed::fiat().size()), 165);
        QCOMPARE(qsizetype(QXCurrencySeed::cryptocurrencies().size()), 100);
        // The listing is ordered by short code ascending, compared as QString.
        QVERIFY(std::is_sorted(all.begin(), all.end(), [](const QXCurrency &a, const QXCurrency &b) {
            return a.shortName < b.shortName;
        }));
        QCOMPARE(std::count_if(all.begin(), all.end(), [](const QXCurrency &c) { return c.shortName == u"XCP"; }), 1);

        const auto xcp = store.dbHelper.getCurrencyByShortName(QStringLiteral("XCP"));
        QVERIFY(xcp);
        QCOMPARE(xcp->rate, 0.3992);
        QCOMPARE(xcp->symbol, QString());
        const auto sdg = store.dbHelper.getCurrencyByShortName(QStringLiteral("SDG"));
        // The trailing U+200F right-to-left mark is part of the symbol and must survive storage.
        QCOMPARE(sdg->symbol, QStringLiteral("\u062C.\u0633.\u200F"));
        QCOMPARE(sdg->rate, 6.0771);
        const auto usdt = store.dbHelper.getCurrencyByShortName(QStringLiteral("USDT"));
        QCOMPARE(usdt->symbol, QStringLiteral("\u20AE"));
        // Many-digit rates such as USDT's and DOGE's must come back from storage as seeded.
        QCOMPARE(usdt->rate, 0.9991332658796541);
        QCOMPARE(store.dbHelper.getCurrencyByShortName(QStringLiteral("DOGE"))->rate, 423.03137193024133);

        // Of the 9 seeded profile rows, the often currencies and the language come from the
        // fixture's constructor arguments (USD,EUR,JPY and en-US). The other values come from the
        // seed itself.
        QCOMPARE(profileRowCount(store), 9);
        QCOMPARE(store.profile.rateLastUpdateTime(), 1467631340);
        QCOMPARE(store.profile.oftenCurrency(), QStringLiteral("USD,EUR,JPY"));
        QCOMPARE(store.profile.fromCurrency(), QStringLiteral("USD"));
        QCOMPARE(store.profile.themeColor(), QStringLiteral("0.0,121.0,255.0"));
        QVERIFY(store.profile.needPlaySound());
        QVERIFY(store.profile.firstRun());
        QCOMPARE(store.profile.decimalDigitsd(), 2);
        QCOMPARE(store.profile.dbVersion(), QStringLiteral("1.7"));
        QCOMPARE(store.profile.usedLanguage(), QStringLiteral("en-US"));
        // isUpgradedEncryption and defaultMoney live in defaults.ini, not in the database. A fresh
        // store reports the encryption flag as false before open (see userDefaultsPersistAtOnce),
        // so open is what sets it on first start.
        QVERIFY(store.profile.isUpgradedEncryption());
        QCOMPARE(store.profile.defaultMoney(), QStringLiteral("100"));
        // The seeded version is exactly 1.7, the one string for which no upgrade is asked.
        QVERIFY(!QXDBHelper::needUpgradeDB(store.profile.dbVersion()));

        // Encrypted on disk: no plain SQLite header, and no readable seed text.
        const QByteArray bytes = fileBytes(store.dbHelper.getDBFilePath());
        QVERIFY(!bytes.startsWith("SQLite format 3"));
        QVERIFY(!bytes.contains("often_currency"));
    }

    // The first fixture is destroyed at the end of the inner block, which closes the file before a
    // second fixture opens the same directory. 264 rows minus the deleted AED gives 263, and with
    // the kept 0.9 rate this shows that the second open did not seed again.
    void secondStartCreatesNothing()
    {
        QTemporaryDir dir;
        {
            StoreFixture store(dir.path());
            store.open();
            store.dbHelper.updateCurrencyRateByShortName(QStringLiteral("EUR"), 0.9);
            execute(store, QStringLiteral("delete from t_currency where short_name='AED'"));
        }
        StoreFixture again(dir.path());
        again.open();
        QCOMPARE(again.dbHelper.getAllCurrency().size(), 263);
        QCOMPARE(again.dbHelper.getCurrencyByShortName(QStringLiteral("EUR"))->rate, 0.9);
        QCOMPARE(profileRowCount(again), 9);
    }

    void interruptedFirstStartIsSeededNextTime_data()
    {
        QTest::addColumn<bool>("withPartialSeed");
        QTest::newRow("killed before any write") << false;
        QTest::newRow("killed inside the seed transaction") << true;
    }

    void interruptedFirstStartIsSeededNextTime()
    {
        QFETCH(bool, withPartialSeed);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("db.sqlite"));

        // A child process creates the file and dies the way a killed first start does: no commit, no close.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            Database db(path);
            db.setKey(StoreFixture::kKey);
            if (withPartialSeed) {
                db.beginTransaction();
                db.executeUpdate(QStringLiteral("create table t_currency(short_name TEXT PRIMARY KEY, symbol TEXT "
                                                "Default '', icon_locate TEXT Default '', rate TEXT Default '0')"));
                db.executeUpdate(QStringLiteral("insert into t_currency(short_name, rate) values('AED', '3.6727')"));
            }
            // _exit ends the child without running destructors or exit handlers, as a killed
            // process would. The Database is never closed and the open transaction is never
            // committed, and the child never runs the rest of the test.
            _exit(0);
        }
        int status = 0;
        // Waiting for the child ensures the file is no longer being written when the parent opens
        // it.
        waitpid(child, &status, 0);
        QVERIFY(QFile::exists(path));

        StoreFixture store(dir.path());
        store.open();
        // A full 264-row seed, 9 profile rows and version 1.7 show that the leftover file was
        // completed rather than taken for an already seeded store.
        QCOMPARE(store.dbHelper.getAllCurrency().size(), 264);
        QCOMPARE(profileRowCount(store), 9);
        QCOMPARE(store.profile.dbVersion(), QStringLiteral("1.7"));
    }

    void unreadableFileIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("openKey");
        QTest::addColumn<int>("damage"); // 0 none, 1 truncate to half, 2 overwrite with noise
        QTest::newRow("wrong key") << QByteArray("not the key") << 0;
        QTest::newRow("truncated file") << StoreFixture::kKey << 1;
        QTest::newRow("noise") << StoreFixture::kKey << 2;
    }

    // A valid store is first created and closed. Its bytes are then damaged as the row says and
    // written back; the wrong-key row writes them back unchanged.
    void unreadableFileIsLeftAlone()
    {
        QFETCH(QByteArray, openKey);
        QFETCH(int, damage);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("db.sqlite"));
        {
            StoreFixture store(dir.path());
            store.open();
        }
        QByteArray bytes = fileBytes(path);
        if (damage == 1)
            bytes.truncate(bytes.size() / 2);
        else if (damage == 2)
            bytes = QByteArray(bytes.size(), '\x5a');
        {
            QFile file(path);
            // Truncate drops the old contents, so a halved array really shortens the file. The
            // QFile closes at the end of the block, before the store opens the path.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }

        StoreFixture store(dir.path(), openKey);
        // Set before open, this value exists only in memory, and a load that cannot read the file
        // must leave it in place.
        store.profile.setThemeColor(QStringLiteral("in memory"));
        store.open();
        // Only the wrong-key row is checked for an empty catalogue and kept memory. The damaged
        // rows only have to open without changing the file.
        if (damage == 0) {
            QVERIFY(store.dbHelper.getAllCurrency().isEmpty());
            QVERIFY(!store.dbHelper.getCurrencyByShortName(QStringLiteral("USD")));
            QCOMPARE(store.profile.themeColor(), QStringLiteral("in memory"));
        }
        QXCurrency eur;
        eur.shortName = QStringLiteral("EUR");
        eur.rate = 2.0;
        // updateRateForCurrency fills the passed currency's rate from the store. With no readable
        // row it leaves the 2.0 set above.
        store.dbHelper.updateRateForCurrency(eur);
        // The rate is checked for the wrong-key and noise rows but not for the truncated file.
        if (damage != 1)
            QCOMPARE(eur.rate, 2.0);
        // The bytes after open, lookup and refresh must equal those written before, so a file the
        // store cannot read is never reseeded or rewritten.
        QCOMPARE(fileBytes(path), bytes);
    }

    void unwritableDataDirectoryFailsQuietly()
    {
        QTemporaryDir dir;
        // A data directory below a regular file can be neither created nor opened, even by root.
        const QString blocker = QDir(dir.path()).filePath(QStringLiteral("file"));
        // Creates an empty regular file; the temporary QFile closes it at the end of the
        // statement.
        QFile(blocker).open(QIODevice::WriteOnly);
        const QString dataDirectory = QDir(blocker).filePath(QStringLiteral("data"));

        // The store is built on a path under that file, so creating the directory fails when open
        // tries it.
        StoreFixture store(dataDirectory);
        QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("dbFilePath=") + store.dbHelper.getDBFilePath()));
        // Each expected warning must appear or the test fails. The directory creation, the
        // database open, the defaults write and the t_currency creation each fail and are only
        // logged, and open still returns.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^create data directory error:")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^open database error:")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^user defaults write error:")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^create table t_currency error:.+")));
        store.open();
        // After the failed open the helper answers with an empty list and no currency.
        QVERIFY(store.dbHelper.getAllCurrency().isEmpty());
        QVERIFY(!store.dbHelper.getCurrencyByShortName(QStringLiteral("USD")));
        // Saving a profile value afterwards logs an update error and returns normally.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^update t_profile error:.+")));
        store.profile.savePrileInfo(QXProfile::ThemeColor);
    }

    void upgradeLadder_data()
    {
        QTest::addColumn<QString>("version"); // "-" for a profile without a db_version row
        QTest::addColumn<QString>("expectedInr");
        QTest::addColumn<QString>("expectedTheme");
        QTest::addColumn<QString>("expectedFrom");
        QTest::addColumn<QString>("expectedOften");
        QTest::addColumn<bool>("expectsVersion11Rows");

        const QString theme = QStringLiteral("0.0,121.0,255.0");
        const QString black = QStringLiteral("0.0,0.0,0.0");
        // Reading down the rows shows what each step does. A start at 1.2 or lower renames BYR to
        // BYN. A start at 1.3 or lower also turns MRO into MRU in the often list and puts back the
        // seeded theme colour. A start at 1.6 or lower restores the INR symbol. Starts at 1.70 and
        // 1.8 change none of these.
        QTest::newRow("no version") << "-"
                                    << "\u20B9" << theme << "BYN"
                                    << "USD,BYN,MRU,EUR" << true;
        QTest::newRow("1.2") << "1.2"
                             << "\u20B9" << theme << "BYN"
                             << "USD,BYN,MRU,EUR" << false;
        QTest::newRow("1.3") << "1.3"
                             << "\u20B9" << theme << "BYR"
                             << "USD,BYR,MRU,EUR" << false;
        QTest::newRow("1.6") << "1.6"
                             << "\u20B9" << black << "BYR"
                             << "USD,BYR,MRO,EUR" << false;
        QTest::newRow("1.70 only rewrites the version") << "1.70"
                                                        << "Rs" << black << "BYR"
                                                        << "USD,BYR,MRO,EUR" << false;
        QTest::newRow("newer than this build") << "1.8"
                                               << "Rs" << black << "BYR"
                                               << "USD,BYR,MRO,EUR" << false;
    }

    void upgradeLadder()
    {
        QFETCH(QString, version);
        QFETCH(QString, expectedInr);
        QFETCH(QString, expectedTheme);
        QFETCH(QString, expectedFrom);
        QFETCH(QString, expectedOften);
        QFETCH(bool, expectsVersion11Rows);

        QTemporaryDir dir;
        StoreFixture store(dir.path());
        store.open();
        // Roll the file back to what an older build left behind.
        execute(store, QStringLiteral("update t_currency set short_name='BYR' where short_name='BYN'"));
        execute(store, QStringLiteral("update t_currency set short_name='MRO' where short_name='MRU'"));
        execute(store, QStringLiteral("update t_currency set symbol='Rs' where short_name='INR'"));
        // Of the three deleted codes, only AFN is checked later; the steps bring it back only when
        // there is no version row.
        execute(store, QStringLiteral("delete from t_currency where short_name in ('AFN', 'DOGE', 'BTC')"));
        execute(store, QStringLiteral("update t_profile set profile_value='BYR' where profile_key='from_currency'"));
        execute(store,
            QStringLiteral("update t_profile set profile_value='USD,BYR,MRO,EUR' where profile_key='often_currency'"));
        execute(
            store, QStringLiteral("update t_profile set profile_value='0.0,0.0,0.0' where profile_key='theme_color'"));
        // The "-" row removes the db_version row altogether. Upgrading must add it again, since
        // the count afterwards is still 9.
        if (version == u"-")
            execute(store, QStringLiteral("delete from t_profile where profile_key='db_version'"));
        else
            execute(store,
                QStringLiteral("update t_profile set profile_value=? where profile_key='db_version'"),
                {version});
        // A missing row leaves the in-memory value untouched (see
        // missingRowsKeepMemoryAndAreNotCreated). Without clearing it, the "-" row would keep the
        // 1.7 that open left in memory.
        store.profile.setDbVersion(QString()); // what an older build's profile holds in memory before loading
        store.profile.loadAllProfileInfo();
        const QString stored = version == u"-" ? QString() : version;
        QCOMPARE(store.profile.dbVersion(), stored);
        // Every ladder row asks for an upgrade, even 1.70 and 1.8, whose numbers are 17 or more.
        QVERIFY(QXDBHelper::needUpgradeDB(store.profile.dbVersion()));

        // upgradeDB runs from the stored version, and reloading picks up the profile rows that the
        // steps rewrote in the file.
        store.dbHelper.upgradeDB(store.profile.dbVersion());
        store.profile.loadAllProfileInfo();

        // Every start version, including the newer 1.8, ends labelled 1.7.
        QCOMPARE(store.profile.dbVersion(), QStringLiteral("1.7"));
        QCOMPARE(store.dbHelper.getCurrencyByShortName(QStringLiteral("INR"))->symbol, expectedInr);
        QCOMPARE(store.profile.themeColor(), expectedTheme);
        QCOMPARE(store.profile.fromCurrency(), expectedFrom);
        QCOMPARE(store.profile.oftenCurrency(), expectedOften);
        const auto afn = store.dbHelper.getCurrencyByShortName(QStringLiteral("AFN"));
        QCOMPARE(bool(afn), expectsVersion11Rows);
        if (afn) {
            QCOMPARE(afn->iconLocate, QStringLiteral("3,1949"));
            QCOMPARE(afn->rate, 0.0); // the version 1.1 rows carry no rate until the first refresh
        }
        // MXV comes with the 1.1 rows and goes again in the 1.2 step.
        QVERIFY(!store.dbHelper.getCurrencyByShortName(QStringLiteral("MXV")));
        QCOMPARE(profileRowCount(store), 9);
    }

    void versionNumbers_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("needsUpgrade");
        // needUpgradeDB is true for anything but the exact string 1.7. "1.70" maps to the same
        // number 17 and still needs upgrading, and empty or non-numeric text maps to 0.
        QTest::newRow("1.7") << "1.7" << 17 << false;
        QTest::newRow("1.70") << "1.70" << 17 << true;
        QTest::newRow("1.2") << "1.2" << 12 << true;
        QTest::newRow("1.1") << "1.1" << 11 << true;
        QTest::newRow("empty") << "" << 0 << true;
        QTest::newRow("not a number") << "abc" << 0 << true;
    }

    void versionNumbers()
    {
        QFETCH(QString, version);
        QFETCH(int, number);
        QFETCH(bool, needsUpgrade);
        QCOMPARE(QXDBHelper::versionNumber(version), number);
        QCOMPARE(QXDBHelper::needUpgradeDB(version), needsUpgrade);
    }

    void ratesReadBackExactly_data()
    {
        QTest::addColumn<double>("rate");
        QTest::newRow("seed-like") << 0.0015;
        // 0.1 + 0.2 gives 0.30000000000000004, and 1.1124707976415618 needs all 17 significant
        // digits; both must survive the stored form.
        QTest::newRow("needs 17 digits") << 1.1124707976415618;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2;
        // This value lies near the bottom of the normal double range, where a fixed-point form
        // would lose every digit.
        QTest::newRow("tiny") << 1.2345678901234567e-300;
        QTest::newRow("ten decimals") << 0.0000123457;
        QTest::newRow("large") << 25000.0;
    }

    void ratesReadBackExactly()
    {
        QFETCH(double, rate);
        QTemporaryDir dir;
        StoreFixture store(dir.path());
        store.open();
        // The rate goes in through the update by code and is read back two ways: as a fetched
        // currency and as a refresh of a caller's currency object.
        store.dbHelper.updateCurrencyRateByShortName(QStringLiteral("EUR"), rate);
        QCOMPARE(store.dbHelper.getCurrencyByShortName(QStringLiteral("EUR"))->rate, rate);
        QXCurrency eur;
        eur.shortName = QStringLiteral("EUR");
        store.dbHelper.updateRateForCurrency(eur);
        QCOMPARE(eur.rate, rate);
    }

    void lookupsTakeCodesAsValues()
    {
        QTemporaryDir dir;
        StoreFixture store(dir.path());
        store.open();
        // A code containing quotes and an OR clause finds no row, so it is matched as a literal
        // value and not read as SQL.
        QVERIFY(!store.dbHelper.getCurrencyByShortName(QStringLiteral("USD' OR '1'='1")));
        // The same kind of text in an update changes no row, and USD keeps its seeded rate of 1.0.
        store.dbHelper.updateCurrencyRateByShortName(QStringLiteral("x' OR '1'='1"), 5.0);
        QCOMPARE(store.dbHelper.getCurrencyByShortName(QStringLiteral("USD"))->rate, 1.0);

        QXCurrency unknown;
        unknown.shortName = QStringLiteral("ZZZ");
        unknown.rate = 7.5;
        // No row has the code ZZZ, so the refresh leaves the caller's 7.5 untouched.
        store.dbHelper.updateRateForCurrency(unknown);
        QCOMPARE(unknown.rate, 7.5);
    }

    void profileRoundTrips()
    {
        QTemporaryDir dir;
        StoreFixture store(dir.path());
        store.open();
        // The spy counts which saves emit watchStateSaved. Of the first four saves only one emits,
        // OftenCurrency and UsedLanguage add one each, and indices 9 and -1 emit nothing and
        // return normally.
        QSignalSpy watch(&store.profile, &QXProfile::watchStateSaved);

        store.profile.setNeedPlaySound(false);
        store.profile.savePrileInfo(QXProfile::NeedPlaySound);
        // Booleans are stored as the text 0 or 1.
        QCOMPARE(scalar(store,
                     QStringLiteral("select profile_value as v from t_profile where profile_key=?"),
                     {QStringLiteral("need_play_sound")}),
            QStringLiteral("0"));
        // A zero time and ten decimal digits must come back from a reopen exactly as written.
        store.profile.setRateLastUpdateTime(0);
        store.profile.savePrileInfo(QXProfile::RateLastUpdateTime);
        store.profile.setDecimalDigitsd(10);
        store.profile.savePrileInfo(QXProfile::DecimalDigitsd);
        store.profile.setFromCurrency(QStringLiteral("EUR"));
        store.profile.savePrileInfo(QXProfile::FromCurrency);
        QCOMPARE(watch.count(), 1);
        store.profile.savePrileInfo(QXProfile::OftenCurrency);
        store.profile.savePrileInfo(QXProfile::UsedLanguage);
        QCOMPARE(watch.count(), 3);
        store.profile.savePrileInfo(9);
        store.profile.savePrileInfo(-1);
        QCOMPARE(watch.count(), 3);

        // A second store on the same directory shows that the saves reached the file.
        StoreFixture again(dir.path());
        again.open();
        QCOMPARE(again.profile.needPlaySound(), false);
        QCOMPARE(again.profile.rateLastUpdateTime(), 0);
        QCOMPARE(again.profile.decimalDigitsd(), 10);
        QCOMPARE(again.profile.fromCurrency(), QStringLiteral("EUR"));
    }

    void onlyOneIsTrue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("loaded");
        // Only the exact text 1 loads as true. The texts true and yes, and 1 with a leading blank,
        // all load as false.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("1 with blank") << " 1" << false;
    }

    void onlyOneIsTrue()
    {
        QFETCH(QString, stored);
        QFETCH(bool, loaded);
        QTemporaryDir dir;
        StoreFixture store(dir.path());
        store.open();
        execute(store, QStringLiteral("update t_profile set profile_value=? where profile_key='first_run'"), {stored});
        store.profile.loadAllProfileInfo();
        QCOMPARE(store.profile.firstRun(), loaded);
    }

    void missingRowsKeepMemoryAndAreNotCreated()
    {
        QTemporaryDir dir;
        StoreFixture store(dir.path());
        store.open();
        // With the theme_color row gone, the load keeps the in-memory value and the save writes
        // nothing. The row count drops from 9 to 8 and stays there.
        execute(store, QStringLiteral("delete from t_profile where profile_key='theme_color'"));
        store.profile.setThemeColor(QStringLiteral("1.0,2.0,3.0"));
        store.profile.loadAllProfileInfo();
        QCOMPARE(store.profile.themeColor(), QStringLiteral("1.0,2.0,3.0"));
        store.profile.savePrileInfo(QXProfile::ThemeColor);
        QCOMPARE(profileRowCount(store), 8);
    }

    void userDefaultsPersistAtOnce()
    {
        QTemporaryDir dir;
        {
            StoreFixture store(dir.path());
            // Before any open, defaultMoney already reads 100 and the encryption flag reads false,
            // so both come from defaults.ini alone.
            QCOMPARE(store.profile.defaultMoney(), QStringLiteral("100"));
            // The setter writes the file at once: a second QXUserDefaults on the same file reads
            // 12.5 while the first store still exists.
            store.profile.setDefaultMoney(QStringLiteral("12.5"));
            QVERIFY(!store.profile.isUpgradedEncryption());
            // The file is read by a second store while the first one still lives.
            QXUserDefaults other(QDir(dir.path()).filePath(QStringLiteral("defaults.ini")));
            QCOMPARE(other.stringForKey(QXProfile::kDefaultMoneyKey), QStringLiteral("12.5"));
        }
    }

    void leadingNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("asDouble");
        QTest::addColumn<qint64>("asLongLong");
        // Both parsers read the longest number at the start of the text and ignore the rest. The
        // integer reader stops at a point or an exponent, so 12.50 gives 12 and 1e3 gives 1.
        QTest::newRow("plain") << "1467631340" << 1467631340.0 << qint64(1467631340);
        QTest::newRow("fraction") << "12.50" << 12.5 << qint64(12);
        QTest::newRow("trailing text") << "3.5abc" << 3.5 << qint64(3);
        QTest::newRow("leading blanks and sign") << "  -2.5" << -2.5 << qint64(-2);
        QTest::newRow("exponent") << "1e3" << 1000.0 << qint64(1);
        // "2e" reads as 2 because an exponent with no digits is not consumed.
        QTest::newRow("dangling exponent") << "2e" << 2.0 << qint64(2);
        QTest::newRow("leading point") << ".5" << 0.5 << qint64(0);
        QTest::newRow("no number") << "abc" << 0.0 << qint64(0);
        QTest::newRow("sign only") << "-" << 0.0 << qint64(0);
        QTest::newRow("empty") << "" << 0.0 << qint64(0);
        // "0x10" reads as 0 in both parsers, since only the leading 0 counts as a number.
        QTest::newRow("hex is not read") << "0x10" << 0.0 << qint64(0);
        // Integers out of range clamp to the qint64 limits, while the double keeps the magnitude
        // 1e20.
        QTest::newRow("too large clamps") << "99999999999999999999" << 1e20 << std::numeric_limits<qint64>::max();
        QTest::newRow("too small clamps") << "-99999999999999999999" << -1e20 << std::numeric_limits<qint64>::min();
    }

    void leadingNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, asDouble);
        QFETCH(qint64, asLongLong);
        QCOMPARE(QXNumberText::leadingDouble(text), asDouble);
        QCOMPARE(QXNumberText::leadingLongLong(text), asLongLong);
    }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
