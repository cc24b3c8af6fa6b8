#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

/// One currency as the store knows it, plus the amount the list last converted into it.
struct QXCurrency {
    QString shortName; ///< upper-case code, 2 to 5 characters; the primary key
    QString fullName; ///< never filled by the store; names come from the localisation tables
    QString symbol; ///< written before amounts; may be empty
    QString iconLocate; ///< legacy sprite position, loaded but never shown
    double rate = 0.0; ///< units per one US dollar; USD is 1
    double convertValue = 0.0; ///< the typed amount of the source currency, converted into this one
    QVariant userInfo; ///< free for the screens

    friend bool operator==(const QXCurrency &, const QXCurrency &) = default;
};

Q_DECLARE_METATYPE(QXCurrency)
