#include "TivoraCli.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = 0;
    QString out;
    QString err;
};

Run tivora(const QString &dataDirectory, const QStringList &arguments)
{
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = TivoraCli(out, err).run(QStringList {QStringLiteral("--data-dir"), dataDirectory} + arguments);
    return run;
}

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
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.store.info=false"));
    }

    void listAndConvert()
    {
        QTemporaryDir dir;
        Run list = tivora(dir.path(), {QStringLiteral("list")});
        QCOMPARE(list.status, 0);
        const QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.first(), QStringLiteral("USD\t1\tsource"));
        QVERIFY(lines.contains(QStringLiteral("EUR\t0.8989")));

        Run convert = tivora(dir.path(), {QStringLiteral("convert"), QStringLiteral("100")});
        QCOMPARE(convert.status, 0);
        QVERIFY(convert.out.startsWith(QStringLiteral("USD\t100\n")));
        QVERIFY(convert.out.contains(QStringLiteral("EUR\t89.890000000000001\n")));

        // The amount typed last is the default of the next conversion.
        Run again = tivora(dir.path(), {QStringLiteral("convert")});
        QCOMPARE(again.out, convert.out);
    }

    void listEdits()
    {
        QTemporaryDir dir;
        QCOMPARE(tivora(dir.path(), {QStringLiteral("add"), QStringLiteral("usdt")}).status, 0);
        QCOMPARE(tivora(dir.path(), {QStringLiteral("source"), QStringLiteral("EUR")}).status, 0);
        Run convert = tivora(dir.path(), {QStringLiteral("convert"), QStringLiteral("1")});
        QVERIFY(convert.out.startsWith(QStringLiteral("USD\t1.1124707976415618\n")));
        QVERIFY(convert.out.endsWith(QStringLiteral("USDT\t1.1115065812433573\n")));

        Run removed = tivora(dir.path(), {QStringLiteral("remove"), QStringLiteral("EUR")});
        QCOMPARE(removed.status, 0);
        QVERIFY(removed.out.startsWith(QStringLiteral("USD\t1\tsource\n")));
        QVERIFY(!removed.out.contains(QStringLiteral("EUR")));

        Run moved = tivora(dir.path(), {QStringLiteral("move"), QStringLiteral("0"), QStringLiteral("1")});
        QCOMPARE(moved.status, 0);
        QVERIFY(moved.out.section(u'\n', 1, 1).startsWith(QStringLiteral("USD\t1\tsource")));
    }

    void badArgumentsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown code") << QStringList {"add", "XYZ"};
        QTest::newRow("source not listed") << QStringList {"source", "BTC"};
        QTest::newRow("remove not listed") << QStringList {"remove", "BTC"};
        QTest::newRow("bad number") << QStringList {"convert", "12abc"};
        QTest::newRow("two numbers") << QStringList {"convert", "1", "2"};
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
        QCOMPARE(tivora(dir.path(), {QStringLiteral("list")}).status, 0);
        const QByteArray before = snapshot(dir.path());

        Run run = tivora(dir.path(), arguments);
        QCOMPARE(run.status, TivoraCli::kUsageError);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
        QVERIFY(run.err.count(u'\n') >= 1);
        QCOMPARE(snapshot(dir.path()), before);
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
