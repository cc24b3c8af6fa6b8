/*
 * Checks when the app writes the watch context file: on the first start and on saving the source
 * currency, the currency list order or the language, but not on a second start or on other profile
 * saves. Each check calls takeContext, which reads the file and deletes it, so an empty result
 * means nothing was written since the previous check.
 */
#include "AppServices.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Points the data directory at the temporary directory and passes an empty environment, so no real
// environment variable changes where files go.
AppConfig configFor(const QTemporaryDir &dir)
{
    QStringList arguments {QStringLiteral("--data-dir"), dir.path()};
    return AppConfig::fromArguments(arguments, QProcessEnvironment());
}

QJsonObject takeContext(const AppConfig &config)
{
    QFile file(config.watchContextFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject context = QJsonDocument::fromJson(file.readAll()).object();
    // Deleting after reading is what lets the next call tell "written again" from "left over"; a
    // missing file yields an empty object.
    file.remove();
    return context;
}

} // namespace

/// When the companion watch hears from the app: the first start, and each save of the source, the list or
/// the language; nothing else.
class WatchOccasionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths to test locations, away from the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
    }

    void occasions()
    {
        QTemporaryDir dir;
        const AppConfig config = configFor(dir);
        QCOMPARE(config.watchContextFile, dir.filePath(QStringLiteral("watch-context.json")));
        {
            // The inner scope destroys the first services before the second start, which then
            // reads the saved profile and is no longer a first run.
            AppServices services(config);
            services.start();
            const QJsonObject first = takeContext(config);
            QVERIFY(first.value(QStringLiteral("oftenCurrency")).toString().contains(u'*'));
            QVERIFY(!services.profile.firstRun());
        }

        AppServices services(config);
        services.start();
        QVERIFY2(takeContext(config).isEmpty(), "a second start sends nothing");

        services.profile.setDecimalDigitsd(4);
        services.profile.savePrileInfo(QXProfile::DecimalDigitsd);
        services.profile.savePrileInfo(QXProfile::ThemeColor);
        QVERIFY(takeContext(config).isEmpty());

        // Choosing another row as the source sends rates that are already relative to it.
        const int eur = int(std::find_if(services.mainHelper.arrCurrency().begin(),
                                services.mainHelper.arrCurrency().end(),
                                [](const QXCurrency &c) { return c.shortName == u"EUR"; })
            - services.mainHelper.arrCurrency().begin());
        // find_if returns end() when no row is EUR, giving an index equal to size(); this check
        // fails the test in that case.
        QVERIFY(eur < services.mainHelper.arrCurrency().size());
        services.mainHelper.selectCurrencyAtIndex(eur);
        const QJsonObject afterSelect = takeContext(config);
        QCOMPARE(afterSelect.value(QStringLiteral("fromCurrency")).toString(), QStringLiteral("EUR"));
        QVERIFY(afterSelect.value(QStringLiteral("oftenCurrency")).toString().contains(QStringLiteral("EUR*1")));
        QVERIFY(
            afterSelect.value(QStringLiteral("oftenCurrency")).toString().contains(QStringLiteral("USD*1.1124707976")));

        services.mainHelper.moveCurrency(0, 1);
        QVERIFY(!takeContext(config).isEmpty());
        services.profile.savePrileInfo(QXProfile::UsedLanguage);
        QVERIFY(!takeContext(config).isEmpty());
    }
};

QTEST_GUILESS_MAIN(WatchOccasionsTest)
#include "tst_watch_occasions.moc"
