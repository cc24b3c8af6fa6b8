#pragma once

#include "QXCurrency.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <optional>

class QXDBHelper;
class QXProfile;

/// The source currency and the conversion arithmetic. Every amount goes through US dollars: a ÷ rate(source)
/// × rate(target), divided first and then multiplied, in double precision. A source rate of 0 gives a
/// non-finite value rather than an error.
class QXUtility : public QObject
{
    Q_OBJECT
public:
    QXUtility(QXDBHelper &dbHelper, QXProfile &profile, QObject *parent = nullptr);
    ~QXUtility() override;

    static QXUtility *share();
    static void setShare(QXUtility *instance);

    /// The cached source record, looked up from the profile on first use; null when the profile's source code
    /// is empty or has no row. The record may be updated in place (its rate after a refresh).
    QXCurrency *fromCurrency();
    /// Drops the cache, reloads the profile from the database and looks the source up again.
    void reloadFromCurrency();

    [[nodiscard]] double convertValue(double amount, const QXCurrency &currency);
    /// One unit of the source in the target, "%.10f" without trailing zeros or point ("1.25", "100").
    [[nodiscard]] QString rateForShow(const QXCurrency &currency);
    /// The flag image name of a currency: "currency_" and the code, lower-cased ("currency_usd").
    [[nodiscard]] static QString getCurrencyIconByCurrency(const QXCurrency &currency);
    /// "r,g,b" on a 0 to 255 scale, alpha 1; an invalid colour when the text has not three parts.
    [[nodiscard]] static QColor colorByRGB(const QString &rgb);

    /// "%.10f" of a value with trailing zeros and then a trailing point removed.
    [[nodiscard]] static QString trimmedRateText(double value);

private:
    QXDBHelper &m_dbHelper;
    QXProfile &m_profile;
    std::optional<QXCurrency> m_curFromCurrency;
};
