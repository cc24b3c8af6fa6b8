/*
 * Tests how the utility object hands the conversion context to a watch session. A recording
 * session stands in for the platform, and a file-backed session writes the context as JSON.
 * setWatchSession activates a supported session once and leaves an unsupported one untouched.
 * sendToWatch builds a three-key map of language, source currency and a comma list of code*rate
 * pairs, passes it on, and logs the map and the outcome. Each test opens a fresh store in a
 * temporary directory, with standard paths in test mode.
 */
#include "QXFileWatchSession.h"
#include "QXUtility.h"

#include "../store/StoreFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTest>

namespace
{

/// Records every context it is handed.
class RecordingWatchSession : public QXWatchSession
{
public:
    // Switches that let a test act as a missing watch or as one that refuses the context.
    bool supported = true;
    bool accepts = true;
    int activations = 0;
    QList<QVariantMap> contexts;

    bool isSupported() const override { return supported; }
    void activateSession() override { ++activations; }
    // The context is recorded even when refused, so a refused hand-over still counts. The reason
    // is written only when the caller passes a slot for it.
    bool updateApplicationContext(const QVariantMap &context, QString *error) override
    {
        contexts.append(context);
        if (!accepts && error)
            *error = QStringLiteral("watch app not installed");
        return accepts;
    }
};

} // namespace

class WatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Turns off the store's info logging, so the expected-message lists only cover conversion
        // messages.
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.store.info=false"));
    }

    void message_data()
    {
        QTest::addColumn<QString>("often");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("expected"); // empty: nothing is sent
        // Rates are relative to the source. With EUR as the source, USD is 1/0.8989 ≈ 1.1124707976
        // and EUR itself is 1.
        QTest::newRow("source USD") << "USD,EUR"
                                    << "USD"
                                    << "USD*1,EUR*0.8989";
        QTest::newRow("source EUR") << "USD,EUR"
                                    << "EUR"
                                    << "USD*1.1124707976,EUR*1";
        QTest::newRow("seed rates") << "USD,EUR,JPY"
                                    << "USD"
                                    << "USD*1,EUR*0.8989,JPY*102.623";
        QTest::newRow("two-letter code") << "SC"
                                         << "SC"
                                         << "SC*1";
        // Unknown and empty codes are dropped from the list. If none remain, or there is no source
        // currency, nothing is sent.
        QTest::newRow("unknown codes left out") << "ZZZ,EUR,,QQQ"
                                                << "EUR"
                                                << "EUR*1";
        QTest::newRow("only unknown codes") << "ZZZ,QQQ"
                                            << "USD"
                                            << "";
        QTest::newRow("no source") << "USD,EUR"
                                   << ""
                                   << "";
    }

    void message()
    {
        QFETCH(QString, often);
        QFETCH(QString, from);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        StoreFixture store(dir.path());
        store.open();
        store.profile.setOftenCurrency(often);
        store.profile.setFromCurrency(from);
        QXUtility utility(store.dbHelper, store.profile);
        RecordingWatchSession session;
        utility.setWatchSession(&session);
        QCOMPARE(session.activations, 1);

        if (!expected.isEmpty()) {
            // The log line repeats the map as key=value pairs separated by two spaces, followed by
            // a separate outcome line.
            QTest::ignoreMessage(QtInfoMsg,
                qPrintable(QStringLiteral("00  usedLanguage=en-US  fromCurrency=%1  oftenCurrencyRate=%2")
                               .arg(from, expected)));
            QTest::ignoreMessage(QtInfoMsg, "成功");
        }
        utility.sendToWatch();
        if (expected.isEmpty()) {
            QVERIFY(session.contexts.isEmpty());
            return;
        }
        QCOMPARE(session.contexts.size(), 1);
        const QVariantMap context = session.contexts.first();
        QCOMPARE(context.value(QStringLiteral("usedLanguage")).toString(), QStringLiteral("en-US"));
        QCOMPARE(context.value(QStringLiteral("fromCurrency")).toString(), from);
        QCOMPARE(context.value(QStringLiteral("oftenCurrency")).toString(), expected);
        // Exactly three keys, so nothing beyond language, source and list is handed over.
        QCOMPARE(context.size(), 3);
    }

    void refusedOrUnsupported()
    {
        QTemporaryDir dir;
        StoreFixture store(dir.path());
        store.open();
        QXUtility utility(store.dbHelper, store.profile);

        RecordingWatchSession unsupported;
        unsupported.supported = false;
        utility.setWatchSession(&unsupported);
        // Without a watch nothing is handed over, and nothing is logged either.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
                  if (QByteArrayView(context.category) == "tivora.conversion")
                      logged.append(message);
              });
        utility.sendToWatch();
        // The previous handler is restored before any check, so a failing check still reports
        // through it.
        qInstallMessageHandler(previous);
        QVERIFY2(logged.isEmpty(), qPrintable(logged.join(u'|')));
        QCOMPARE(unsupported.activations, 0);
        QVERIFY(unsupported.contexts.isEmpty());

        RecordingWatchSession refusing;
        refusing.accepts = false;
        utility.setWatchSession(&refusing);
        // Only the start of the line is matched, since its values come from the fixture's default
        // profile.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^00  usedLanguage=")));
        QTest::ignoreMessage(QtInfoMsg, "失败");
        QTest::ignoreMessage(QtInfoMsg, "watch app not installed");
        utility.sendToWatch();
        QCOMPARE(refusing.contexts.size(), 1);
    }

    void fileBackendReplacesTheContextWhole()
    {
        QTemporaryDir dir;
        // The companion directory does not exist yet, so the first write succeeding shows the
        // session creates it.
        const QString path = dir.filePath(QStringLiteral("companion/context.json"));
        QXFileWatchSession session(path);
        QVERIFY(session.isSupported());
        QString error;
        QVERIFY(session.updateApplicationContext({{QStringLiteral("fromCurrency"), QStringLiteral("USD")}}, &error));
        // A reader that has the old context open keeps reading all of it: the new context is a new file put in
        // its place, never the old one rewritten, so nobody sees it half-written.
        QFile reader(path);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        QVERIFY(session.updateApplicationContext({{QStringLiteral("fromCurrency"), QStringLiteral("EUR")}}, &error));
        QCOMPARE(QJsonDocument::fromJson(reader.readAll()).object().value(QStringLiteral("fromCurrency")).toString(),
            QStringLiteral("USD"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject context = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(context.value(QStringLiteral("fromCurrency")).toString(), QStringLiteral("EUR"));
        // Hidden files are listed too, so no temporary file may be left beside the context after a
        // replace.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("companion"))).entryList(QDir::Files | QDir::Hidden),
            QStringList {QStringLiteral("context.json")});

        // A context that cannot be written is refused with a reason, and the old one stays whole.
        QXFileWatchSession blocked(dir.filePath(QStringLiteral("companion/context.json/inside.json")));
        // context.json is a regular file, so no directory can be created at a path through it and
        // the write must fail.
        QVERIFY(!blocked.updateApplicationContext({{QStringLiteral("fromCurrency"), QStringLiteral("JPY")}}, &error));
        QVERIFY(!error.isEmpty());
        // The file opened after the second update is re-read from the start to confirm the refused
        // write left it unchanged.
        file.seek(0);
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object(), context);

        // An empty path leaves the session unsupported.
        QVERIFY(!QXFileWatchSession(QString()).isSupported());
    }
};

QTEST_GUILESS_MAIN(WatchTest)
#include "tst_watch.moc"
