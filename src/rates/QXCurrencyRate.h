#pragma once

#include <QMetaType>
#include <QtGlobal>

/// One point of a rate series: a time as the service delivers it and the rate at that time.
struct QXCurrencyRate {
    qint64 timestamp = 0; ///< seconds since 1970-01-01 00:00 UTC
    double rate = 0.0;

    friend bool operator==(const QXCurrencyRate &, const QXCurrencyRate &) = default;
};

Q_DECLARE_METATYPE(QXCurrencyRate)
