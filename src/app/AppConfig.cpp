#include "AppConfig.h"

#include <QStandardPaths>

namespace
{

// Every database file ever created is keyed with this value, so it stays the default; a deployment can
// move to its own key through TIVORA_DB_KEY. It is never logged or shown.
constexpr char kDefaultDatabaseKey[] = "Kp3!wQ8#zT6@vN";

/// Takes "--name VALUE" or "--name=VALUE" out of the list; false when the option has no value.
bool takeOption(QStringList &arguments, const QString &name, QString &value, bool &found)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--")
            return true;
        if (argument == name) {
            if (i + 1 >= arguments.size())
                return false;
            value = arguments.at(i + 1);
            arguments.remove(i, 2);
            found = true;
            return true;
        }
        if (argument.startsWith(name + u'=')) {
            value = argument.mid(name.size() + 1);
            arguments.remove(i);
            found = true;
            return true;
        }
    }
    return true;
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
    if (dataDirectory.isEmpty())
        dataDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    config.dataDirectory = dataDirectory;

    found = false;
    if (!takeOption(arguments, QStringLiteral("--lang"), config.language, found)
        || (found && config.language.isEmpty()))
        config.error = QStringLiteral("--lang needs a language");

    const QString key = environment.value(QStringLiteral("TIVORA_DB_KEY"));
    config.databaseKey = key.isEmpty() ? QByteArray(kDefaultDatabaseKey) : key.toUtf8();
    return config;
}
