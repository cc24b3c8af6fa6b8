#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

/// Start-up configuration: command-line options first, then the environment, then the defaults. Options it
/// knows are taken out of the argument list; what remains is the command.
struct AppConfig {
    QString dataDirectory; ///< --data-dir DIR, TIVORA_DATA_DIR, or the platform's application data location
    QByteArray databaseKey; ///< TIVORA_DB_KEY, or the key every existing installation's file is keyed with
    QString language; ///< --lang LANG: the interface language of this run only (not stored); empty: the profile's
    QString error; ///< set when an option is malformed

    static AppConfig fromArguments(
        QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
};
