#include "AppServices.h"

#include "QXExpression.h"

#include <QDir>

AppServices::AppServices(const AppConfig &config)
    : defaults(QDir(config.dataDirectory).filePath(QStringLiteral("defaults.ini")))
    , watchSession(config.watchContextFile)
    , defaultsStrings(defaults)
    , languageHelper(defaultsStrings, QXLanguageHelper::devicePreferredLanguages())
    , dbHelper(config.dataDirectory, config.databaseKey, defaults, deviceSeed())
    , profile(dbHelper, defaults)
    , utility(dbHelper, profile)
    , mainHelper(utility, dbHelper, profile)
    , storeLinks(config.storeLinks)
    , rateHelper(defaults)
{
    QXLanguageHelper::setShare(&languageHelper);
    QXDBHelper::setShare(&dbHelper);
    QXProfile::setShare(&profile);
    QXUtility::setShare(&utility);
    QXMainHelper::setShare(&mainHelper);
    QXRateHelper::setShare(&rateHelper);
    rateHelper.setStoreLinks(storeLinks);
    rateHelper.setLinkOpener(m_linkOpener);
    // The typed amount is read with the separator the calculator writes it with.
    mainHelper.setDecimalSeparatorProvider(&QXExpression::decimalSeparator);
    utility.setRateServiceSettings(config.rateService);
    utility.setWatchSession(&watchSession);
    mainHelper.setLanguageHelper(&languageHelper);
    mainHelper.setRunLanguage(config.language);
    // Saving the source, the list or the language changes what the watch shows.
    QObject::connect(&profile, &QXProfile::watchStateSaved, &utility, &QXUtility::sendToWatch);
}

AppServices::~AppServices() = default;

void AppServices::setLinkOpener(QXLinkOpener *opener)
{
    m_linkOpener = opener ? opener : &m_desktopLinkOpener;
    rateHelper.setLinkOpener(m_linkOpener);
}

QXDBHelper::DeviceSeed AppServices::deviceSeed()
{
    QXDBHelper::DeviceSeed seed;
    const QStringList languages = QXLanguageHelper::devicePreferredLanguages();
    seed.preferredLanguage = languages.first();
    // The default list comes from the platform's own choice of table for the device, not from the
    // language the application shows.
    seed.oftenCurrency = QXLanguageHelper::defaultOftenUsed(languages);
    return seed;
}

void AppServices::start()
{
    mainHelper.initData();
    mainHelper.getOftenUsedCurrency();
    mainHelper.setInputText(profile.defaultMoney());
    if (QXDBHelper::needUpgradeDB(profile.dbVersion()))
        mainHelper.upgradeDBNow();
}
