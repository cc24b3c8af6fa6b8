/*
 * Drives the command-line tool in process against a temporary data directory, checking its exit
 * status, its standard output and error text, and the files it leaves. The tivora helper runs one
 * command and captures both streams into strings. snapshot joins the database and defaults file
 * bytes, so a rejected command can be shown to have changed neither. The tests cover listing,
 * conversion in several locales and digit counts, calculator key sequences, list edits, and a
 * table of bad arguments. Each bad argument must give the usage status with only an error message.
 */
#include "TivoraCli.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// One command's result: its exit status and everything written to each stream.
struct Run {
    int status = 0;
    QString out;
    QString err;
};

// Prepends --data-dir to the arguments, so every call works on the given directory. Each call uses
// a new CLI object writing into the returned strings.
Run tivora(const QString &dataDirectory, const QStringList &arguments)
{
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = TivoraCli(out, err).run(QStringList {QStringLiteral("--data-dir"), dataDirectory} + arguments);
    return run;
}

// A file that cannot be opened adds nothing. The database bytes always come before the defaults
// bytes, so two snapshots match only if both files are unchanged.
QByteArray snapshot(const QString &dataDirectory)
{
    QByteArray bytes;
    for (const QString &name : {QStringLiteral("db.sqlite"), QStringLiteral("defaults.ini")}) {
        QFile file(QDir(dataDirectory).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

} // namespace

class CliTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Only the store and localisation info categories are silenced, and each rule is on its
        // own line.
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.store.info=false\ntivora.l10n.info=false"));
    }

    void listAndConvert()
    {
        QTemporaryDir dir;
        // Listing an empty directory starts from the built-in list, with USD first and marked as
        // the source, and EUR at 0.8989.
        Run list = tivora(dir.path(), {QStringLiteral("list")});
        QCOMPARE(list.status, 0);
        const QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.first(), QStringLiteral("USD\t1\tUS Dollar\tsource"));
        QVERIFY(lines.contains(QStringLiteral("EUR\t0.8989\tEuro")));

        const QStringList enUS = {QStringLiteral("convert"),
            QStringLiteral("--locale"),
            QStringLiteral("en_US"),
            QStringLiteral("--digits"),
            QStringLiteral("2")};
        // 100 USD at 0.8989 gives € 89.89. The JPY row shows 10,262.3 with two digits allowed, so
        // a trailing zero is dropped, and USD shows as a whole 100.
        Run convert = tivora(dir.path(), enUS + QStringList {QStringLiteral("100")});
        QCOMPARE(convert.status, 0);
        QVERIFY(convert.out.startsWith(QStringLiteral("USD\t$ 100\n")));
        QVERIFY(convert.out.contains(QStringLiteral("EUR\t€ 89.89\n")));
        QVERIFY(convert.out.contains(QStringLiteral("JPY\t¥ 10,262.3\n")));

        // The amount typed last is the default of the next conversion.
        Run again = tivora(dir.path(), enUS);
        QCOMPARE(again.out, convert.out);

        // Rows as the list shows them in other locales: separators, digits, scientific form below the threshold.
        Run german = tivora(dir.path(),
            {QStringLiteral("convert"),
                QStringLiteral("--locale"),
                QStringLiteral("de_DE"),
                QStringLiteral("--digits"),
                QStringLiteral("2"),
                QStringLiteral("1234.5")});
        // 1234.5 × 0.8989 = 1109.69205, shown with German separators as 1.109,69.
        QVERIFY(german.out.startsWith(QStringLiteral("USD\t$ 1.234,5\nEUR\t€ 1.109,69\n")));
        Run arabic = tivora(dir.path(),
            {QStringLiteral("convert"),
                QStringLiteral("--locale"),
                QStringLiteral("ar_EG"),
                QStringLiteral("--digits"),
                QStringLiteral("2"),
                QStringLiteral("0.005")});
        // 0.005 is printed in scientific form with the locale's decimal separator.
        QVERIFY(arabic.out.startsWith(QStringLiteral("USD\t$ 5٫0×10-3\n")));
    }

    void calcPrintsBothLinesPerKey()
    {
        QTemporaryDir dir;
        // 1 . 5 × 2 = in de_DE, then 8 ÷ 0 =.
        Run run = tivora(dir.path(),
            {QStringLiteral("calc"),
                QStringLiteral("--locale"),
                QStringLiteral("de_DE"),
                QStringLiteral("2"),
                QStringLiteral("11"),
                QStringLiteral("6"),
                QStringLiteral("16"),
                QStringLiteral("3"),
                QStringLiteral("18"),
                QStringLiteral("9"),
                QStringLiteral("17"),
                QStringLiteral("1"),
                QStringLiteral("18")});
        QCOMPARE(run.status, 0);
        // Each key prints the expression so far and the display value, tab-separated. Dividing 8
        // by 0 displays ∞.
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
            (QStringList {QStringLiteral("1\t1"),
                QStringLiteral("1,\t1,"),
                QStringLiteral("1,5\t1,5"),
                QStringLiteral("1,5 × \t1,5"),
                QStringLiteral("1,5 × 2\t2"),
                QStringLiteral("1,5 × 2 =\t3"),
                QStringLiteral("8\t8"),
                QStringLiteral("8 ÷ \t8"),
                QStringLiteral("8 ÷ 0\t0"),
                QStringLiteral("8 ÷ 0 =\t∞")}));
        // The calculator touches no stored data, so no database file is created.
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("db.sqlite"))));

        // Degrees, as the keyboard sets it; the limits as given.
        Run sine = tivora(
            dir.path(), {QStringLiteral("calc"), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("39")});
        QVERIFY(sine.out.endsWith(QStringLiteral("sin(90)\t1\n")));
        Run limited = tivora(dir.path(),
            {QStringLiteral("calc"),
                QStringLiteral("--limits"),
                QStringLiteral("2,2"),
                QStringLiteral("2"),
                QStringLiteral("3"),
                QStringLiteral("4")});
        // With --limits 2,2 the last two keys both print 12, so the third key changes nothing.
        QVERIFY(limited.out.endsWith(QStringLiteral("12\t12\n12\t12\n")));
    }

    void listEdits()
    {
        QTemporaryDir dir;
        // The code is accepted in lower case.
        QCOMPARE(tivora(dir.path(), {QStringLiteral("add"), QStringLiteral("usdt")}).status, 0);
        QCOMPARE(tivora(dir.path(), {QStringLiteral("source"), QStringLiteral("EUR")}).status, 0);
        Run convert = tivora(dir.path(),
            {QStringLiteral("convert"),
                QStringLiteral("--locale"),
                QStringLiteral("en_US"),
                QStringLiteral("--digits"),
                QStringLiteral("6"),
                QStringLiteral("1")});
        // With EUR as the source, 1 EUR shows as 1/0.8989 = 1.112471 USD, with USD still listed
        // first. The added USDT comes last.
        QVERIFY(convert.out.startsWith(QStringLiteral("USD\t$ 1.112471\n")));
        QVERIFY(convert.out.endsWith(QStringLiteral("USDT\t₮ 1.111507\n")));

        Run removed = tivora(dir.path(), {QStringLiteral("remove"), QStringLiteral("EUR")});
        QCOMPARE(removed.status, 0);
        // Removing the source currency leaves USD marked as the source.
        QVERIFY(removed.out.startsWith(QStringLiteral("USD\t1\tUS Dollar\tsource\n")));
        QVERIFY(!removed.out.contains(QStringLiteral("EUR")));

        Run moved = tivora(dir.path(), {QStringLiteral("move"), QStringLiteral("0"), QStringLiteral("1")});
        QCOMPARE(moved.status, 0);
        // Moving index 0 to 1 puts USD on the second line.
        QVERIFY(moved.out.section(u'\n', 1, 1).startsWith(QStringLiteral("USD\t1\tUS Dollar\tsource")));
    }

    // Each row is a command that must be refused: unknown codes, codes not in the list, malformed
    // or extra numbers, out-of-range digits, indexes or key codes, bad locale names, and missing
    // or unknown commands.
    void badArgumentsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown code") << QStringList {"add", "XYZ"};
        QTest::newRow("source not listed") << QStringList {"source", "BTC"};
        QTest::newRow("remove not listed") << QStringList {"remove", "BTC"};
        QTest::newRow("bad number") << QStringList {"convert", "12abc"};
        QTest::newRow("two numbers") << QStringList {"convert", "1", "2"};
        QTest::newRow("digits out of range") << QStringList {"convert", "--digits", "11", "1"};
        QTest::newRow("digits not a number") << QStringList {"convert", "--digits", "two", "1"};
        QTest::newRow("locale without a name") << QStringList {"convert", "1", "--locale"};
        QTest::newRow("not a locale name") << QStringList {"convert", "--locale", "../x", "1"};
        QTest::newRow("key code 0") << QStringList {"calc", "0"};
        QTest::newRow("key code 61") << QStringList {"calc", "2", "61"};
        QTest::newRow("key name") << QStringList {"calc", "sin"};
        QTest::newRow("limits without output") << QStringList {"calc", "--limits", "13", "2"};
        QTest::newRow("limit 0") << QStringList {"calc", "--limits", "0,13", "2"};
        QTest::newRow("index out of range") << QStringList {"move", "0", "99"};
        QTest::newRow("negative index") << QStringList {"move", "-1", "0"};
        QTest::newRow("index not a number") << QStringList {"move", "a", "0"};
        QTest::newRow("unknown command") << QStringList {"frobnicate"};
        QTest::newRow("missing argument") << QStringList {"add"};
        QTest::newRow("no command") << QStringList {};
    }

    void badArgumentsWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        // A valid list run first creates the data files, so the snapshot has content to compare
        // against.
        QCOMPARE(tivora(dir.path(), {QStringLiteral("list")}).status, 0);
        const QByteArray before = snapshot(dir.path());

        Run run = tivora(dir.path(), arguments);
        // A refused command returns the usage status, prints nothing to standard output and at
        // least one line of error, and leaves the files byte for byte as before.
        QCOMPARE(run.status, TivoraCli::kUsageError);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
        QVERIFY(run.err.count(u'\n') >= 1);
        QCOMPARE(snapshot(dir.path()), before);
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
