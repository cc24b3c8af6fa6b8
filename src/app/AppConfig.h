#pragma once

#include "QXStoreLinks.h"
#include "RateServiceSettings.h"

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
    /// The rate service: --service-url URL or TIVORA_SERVICE_URL (the root both chart paths go under),
    /// TIVORA_CORS_DOMAIN, TIVORA_HTTP_TIMEOUT (seconds); the public service by default.
    RateServiceSettings rateService = RateServiceSettings::defaults();
    /// --watch-context FILE or TIVORA_WATCH_CONTEXT: where the companion watch reads the application context;
    /// "watch-context.json" in the data directory by default.
    QString watchContextFile;
    /// --appearance light|dark|system or TIVORA_APPEARANCE: the window's palette; "system" (follow the platform
    /// where it tells, else light) by default.
    QString appearance;
    /// --screenshot DIR: render each screen into PNG files in DIR instead of opening the window.
    QString screenshotDirectory;
    /// The store identifiers and the store, social, privacy-policy and support addresses: TIVORA_STORE_ID and
    /// the other variables QXStoreLinks::fromEnvironment() reads; placeholders by default.
    QXStoreLinks storeLinks = QXStoreLinks::defaults();
    QString error; ///< set when an option is malformed

    static AppConfig fromArguments(
        QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
};
