#pragma once

#include "QXDBHelper.h"
#include "QXProfile.h"
#include "QXUserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

/// A data directory of its own with a real encrypted database, built the way start-up builds it.
struct StoreFixture {
    static inline const QByteArray kKey = QByteArrayLiteral("Kp3!wQ8#zT6@vN");

    explicit StoreFixture(const QString &directory, const QByteArray &key = kKey)
        : defaults(QDir(directory).filePath(QStringLiteral("defaults.ini")))
        , dbHelper(directory, key, defaults, {QStringLiteral("USD,EUR,JPY"), QStringLiteral("en-US")})
        , profile(dbHelper, defaults)
    {
    }

    /// Opens the database and loads the profile, as start-up does.
    void open()
    {
        dbHelper.openDatabase();
        profile.loadAllProfileInfo();
    }

    QXUserDefaults defaults;
    QXDBHelper dbHelper;
    QXProfile profile;
};
