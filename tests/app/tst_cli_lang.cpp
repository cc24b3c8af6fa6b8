// The command line shows currency names in the interface language: the profile's, or --lang for one run.

#include "TivoraCli.h"

#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstCliLang : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listShowsLocalisedNames_data();
    void listShowsLocalisedNames();
    void langIsForOneRunOnly();
    void langNeedsAValue();

private:
    // Prepends --data-dir with this test's temporary directory, so every call within one test
    // function shares one database. Captured text is copied out only when a pointer is given.
    int run(const QStringList &arguments, QString *out = nullptr, QString *err = nullptr);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstCliLang::initTestCase()
{
    // Test mode keeps QStandardPaths away from the user's real locations.
    QStandardPaths::setTestModeEnabled(true);
    // Turns off info logging from the store and l10n categories so the test log stays quiet.
    QLoggingCategory::setFilterRules(QStringLiteral("tivora.store.info=false\ntivora.l10n.info=false"));
}

void TstCliLang::init()
{
    // init runs before each test function and each data row, so every run starts with an empty
    // directory and a new database. Resetting the pointer deletes the previous directory.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

int TstCliLang::run(const QStringList &arguments, QString *out, QString *err)
{
    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    const int status = TivoraCli(outStream, errStream).run(QStringList {"--data-dir", m_dir->path()} + arguments);
    // QTextStream buffers its writes, so both streams are flushed before their strings are copied.
    outStream.flush();
    errStream.flush();
    if (out)
        *out = outText;
    if (err)
        *err = errText;
    return status;
}

void TstCliLang::listShowsLocalisedNames_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("secondLine");

    // The tests run under LANG=C: a new database starts with the English list and language.
    QTest::newRow("profile language") << QStringList {} << "USD\t1\tUS Dollar\tsource"
                                      << "EUR\t0.8989\tEuro";
    QTest::newRow("--lang de") << QStringList {"--lang", "de"} << "USD\t1\tUS-Dollar\tsource"
                               << "EUR\t0.8989\tEuro";
    QTest::newRow("--lang=ja") << QStringList {"--lang=ja"} << QString::fromUtf8("USD\t1\t米ドル\tsource")
                               << QString::fromUtf8("EUR\t0.8989\tユーロ");
    // The expected first line is the pt-PT wording, since pt-BR is read as pt-PT.
    QTest::newRow("--lang pt-BR reads pt-PT")
        << QStringList {"--lang", "pt-BR"} << QString::fromUtf8("USD\t1\tDólar dos Estados Unidos\tsource")
        << "EUR\t0.8989\tEuro";
}

void TstCliLang::listShowsLocalisedNames()
{
    QFETCH(QStringList, options);
    QFETCH(QString, firstLine);
    QFETCH(QString, secondLine);
    QString out;
    // Language options go before the command, then "list" prints tab-separated code, rate, name
    // and, for the source, a marker.
    QCOMPARE(run(options + QStringList {"list"}, &out), 0);
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines.at(0), firstLine);
    QCOMPARE(lines.at(1), secondLine);
}

void TstCliLang::langIsForOneRunOnly()
{
    QString out;
    // With --lang ru, `add` prints the new row with its Russian name.
    QCOMPARE(run({"--lang", "ru", "add", "CHF"}, &out), 0);
    QVERIFY(out.contains(QString::fromUtf8("CHF\t0.9743\tШвейцарский франк")));
    // The next run has no --lang and shows the English name, so the option was not saved to the
    // profile.
    QCOMPARE(run({"list"}, &out), 0);
    QVERIFY(out.contains(QStringLiteral("CHF\t0.9743\tSwiss Franc")));
}

void TstCliLang::langNeedsAValue()
{
    QString err;
    // --lang given as the last argument has no value, so the run stops with kUsageError.
    QCOMPARE(run({"list", "--lang"}, nullptr, &err), TivoraCli::kUsageError);
    QCOMPARE(err, QStringLiteral("tivora: --lang needs a language\n"));
    // An empty value after = is refused the same way. The directory is still empty afterwards, so
    // neither refused run created a database.
    QCOMPARE(run({"--lang=", "list"}, nullptr, &err), TivoraCli::kUsageError);
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

QTEST_GUILESS_MAIN(TstCliLang)
#include "tst_cli_lang.moc"
