#pragma once

#include "QXAmountLabel.h"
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

    /// A row's converted amount in local form: rounded half-up to the profile's decimal digits, then cut to 13
    /// characters (the sign not counted).
    [[nodiscard]] QString formatCurrency(const QXCurrency &currency);
    /// Writes a row's amount into its label: the symbol, a spacer and formatCurrency(). An amount below the
    /// threshold of the decimal digits (every negative amount too, but not 0) is written in scientific form
    /// instead, "×10" followed by the raised exponent. No spacer after an empty symbol, nor for an
    /// Arabic-script currency in a locale grouping with "’".
    void showConvertValue(const QXCurrency &currency, QXAmountLabel &lableView);
    /// Whether a code (any case) is one of the 17 Arabic-script currencies.
    [[nodiscard]] static bool isArab(const QString &code);
    /// The scientific-notation threshold of a number of decimal digits: 10^-d for 1 ≤ d ≤ 10, else 0.
    [[nodiscard]] static double getDecimalValue(int decimalDigits);

    /// "%.10f" of a value with trailing zeros and then a trailing point removed.
    [[nodiscard]] static QString trimmedRateText(double value);

private:
    QXDBHelper &m_dbHelper;
    QXProfile &m_profile;
    std::optional<QXCurrency> m_curFromCurrency;
};
