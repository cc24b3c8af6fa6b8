/*
 * Builds the start-up configuration: each setting comes from its command-line option, otherwise
 * from an environment variable, otherwise from a default. takeOption removes a matched option and
 * its value from the list, so only unknown arguments remain for the caller. Parsing carries on
 * after a problem, so every field still gets a value. A missing option value overwrites any
 * earlier message in error, while validation failures and the store links' error are recorded only
 * if no error is set yet.
 */
#include "AppConfig.h"

#include <QDir>
#include <QStandardPaths>

namespace
{

// Every database file ever created is keyed with this value, so it stays the default; a deployment can
// move to its own key through TIVORA_DB_KEY. It is never logged or shown.
constexpr char kDefaultDatabaseKey[] = "Kp3!wQ8#zT6@vN";

/// Takes "--name VALUE" or "--name=VALUE" out of the list; false when the option has no value.
bool takeOption(QStringList &arguments, const QString &name, QString &value, bool &found)
{
    // Only the first occurrence is taken, so a repeated option stays in the list. Scanning stops
    // at "--", leaving everything after it untouched.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--")
            return true;
        if (argument == name) {
            // A trailing "--name" with nothing after it returns false, leaves the list as it was
            // and leaves found false, so callers fall back to the environment.
            if (i + 1 >= arguments.size())
                return false;
            value = arguments.at(i + 1);
            arguments.remove(i, 2);
            found = true;
            return true;
        }
        // The match includes the "=", so "--langx" does not match "--lang". For
        // "--data-dir=/tmp/x", mid(10 + 1) yields "/tmp/x". "--lang=" gives an empty value with
        // found set.
        if (argument.startsWith(name + u'=')) {
            value = argument.mid(name.size() + 1);
            arguments.remove(i);
            found = true;
            return true;
        }
    }
    // No match leaves found untouched; callers reset it before each call, because takeOption only
    // ever sets it to true.
    return true;
}

void readRateService(QStringList &arguments, const QProcessEnvironment &environment, AppConfig &config)
{
    bool found = false;
    QString root;
    if (!takeOption(arguments, QStringLiteral("--service-url"), root, found))
        config.error = QStringLiteral("--service-url needs an address");
    if (!found)
        root = environment.value(QStringLiteral("TIVORA_SERVICE_URL"));
    // An invalid root keeps the default service settings and only records an error.
    if (!root.isEmpty()) {
        if (RateServiceSettings::isValidServiceRoot(root))
            config.rateService = RateServiceSettings::forServiceRoot(root);
        else if (config.error.isEmpty())
            config.error = QStringLiteral("not an http or https address: \"%1\"").arg(root);
    }

    const QString corsDomain = environment.value(QStringLiteral("TIVORA_CORS_DOMAIN"));
    // This must come after the service root is chosen, because forServiceRoot replaces the whole
    // settings and would drop an earlier domain.
    if (!corsDomain.isEmpty())
        config.rateService.corsDomain = corsDomain;

    const QString timeout = environment.value(QStringLiteral("TIVORA_HTTP_TIMEOUT"));
    if (!timeout.isEmpty()) {
        bool ok = false;
        const double seconds = timeout.toDouble(&ok);
        // Rounds to the nearest millisecond: "1.2345" gives 1234.5 + 0.5 = 1235 ms.
        if (ok && seconds > 0.0 && seconds <= 600.0)
            config.rateService.timeout = std::chrono::milliseconds(qint64(seconds * 1000.0 + 0.5));
        else if (config.error.isEmpty())
            config.error = QStringLiteral("TIVORA_HTTP_TIMEOUT must be a number of seconds above 0, at most 600");
    }
}

} // namespace

AppConfig AppConfig::fromArguments(QStringList &arguments, const QProcessEnvironment &environment)
{
    AppConfig config;

    bool found = false;
    QString dataDirectory;
    if (!takeOption(arguments, QStringLiteral("--data-dir"), dataDirectory, found))
        config.error = QStringLiteral("--data-dir needs a directory");
    if (!found)
        dataDirectory = environment.value(QStringLiteral("TIVORA_DATA_DIR"));
    // An explicit "--data-dir=" also lands here, because found is true and the environment is
    // skipped.
    if (dataDirectory.isEmpty())
        dataDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    config.dataDirectory = dataDirectory;

    found = false;
    // Language has no environment fallback; an empty value leaves the choice to the profile.
    if (!takeOption(arguments, QStringLiteral("--lang"), config.language, found)
        || (found && config.language.isEmpty()))
        config.error = QStringLiteral("--lang needs a language");

    const QString key = environment.value(QStringLiteral("TIVORA_DB_KEY"));
    // An empty or unset variable keeps the built-in key.
    config.databaseKey = key.isEmpty() ? QByteArray(kDefaultDatabaseKey) : key.toUtf8();

    found = false;
    if (!takeOption(arguments, QStringLiteral("--watch-context"), config.watchContextFile, found)
        || (found && config.watchContextFile.isEmpty()))
        config.error = QStringLiteral("--watch-context needs a file");
    if (!found)
        config.watchContextFile = environment.value(QStringLiteral("TIVORA_WATCH_CONTEXT"));
    // The default is derived from dataDirectory, so it must be resolved after it.
    if (config.watchContextFile.isEmpty())
        config.watchContextFile = QDir(config.dataDirectory).filePath(QStringLiteral("watch-context.json"));

    found = false;
    if (!takeOption(arguments, QStringLiteral("--appearance"), config.appearance, found))
        config.error = QStringLiteral("--appearance needs light, dark or system");
    if (!found)
        config.appearance = environment.value(QStringLiteral("TIVORA_APPEARANCE"));
    // An empty value means the default. Any other value besides the three lowercase words is an
    // error, unless one is already set.
    if (!config.appearance.isEmpty() && config.appearance != u"light" && config.appearance != u"dark"
        && config.appearance != u"system" && config.error.isEmpty())
        config.error = QStringLiteral("unknown appearance \"%1\": light, dark or system").arg(config.appearance);

    found = false;
    if (!takeOption(arguments, QStringLiteral("--screenshot"), config.screenshotDirectory, found)
        || (found && config.screenshotDirectory.isEmpty()))
        config.error = QStringLiteral("--screenshot needs a directory");

    // The service options and store links are read last, so their errors never replace an earlier
    // one.
    readRateService(arguments, environment, config);
    QString storeError;
    config.storeLinks = QXStoreLinks::fromEnvironment(environment, &storeError);
    if (config.error.isEmpty())
        config.error = storeError;
    return config;
}
