#include "AppServices.h"

#include "QXExpression.h"
#include "QXStringsFile.h"

#include <QDir>
#include <QLocale>

AppServices::AppServices(const AppConfig &config)
    : defaults(QDir(config.dataDirectory).filePath(QStringLiteral("defaults.ini")))
    , dbHelper(config.dataDirectory, config.databaseKey, defaults, deviceSeed())
    , profile(dbHelper, defaults)
    , utility(dbHelper, profile)
    , mainHelper(utility, dbHelper, profile)
{
    QXDBHelper::setShare(&dbHelper);
    QXProfile::setShare(&profile);
    QXUtility::setShare(&utility);
    QXMainHelper::setShare(&mainHelper);
    // The typed amount is read with the separator the calculator writes it with.
    mainHelper.setDecimalSeparatorProvider(&QXExpression::decimalSeparator);
}

AppServices::~AppServices() = default;

QXDBHelper::DeviceSeed AppServices::deviceSeed()
{
    QXDBHelper::DeviceSeed seed;
    const QStringList languages = QLocale::system().uiLanguages();
    seed.preferredLanguage = languages.isEmpty() ? QStringLiteral("en") : languages.first();
    seed.oftenCurrency = QXStringsFile::load(QXStringsFile::pathForFolder(QStringLiteral("en")))
                             .value(QStringLiteral("Default_Often_used"));
    return seed;
}

void AppServices::start()
{
    dbHelper.openDatabase();
    profile.loadAllProfileInfo();
    if (QXDBHelper::needUpgradeDB(profile.dbVersion())) {
        dbHelper.upgradeDB(profile.dbVersion());
        utility.reloadFromCurrency();
    }
    mainHelper.getOftenUsedCurrency();
    mainHelper.setInputText(profile.defaultMoney());
}
