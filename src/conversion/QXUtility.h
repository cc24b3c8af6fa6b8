#pragma once

#include "QXAmountLabel.h"
#include "QXCurrency.h"
#include "RateServiceSettings.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QXCurrencyRateHelper;
class QXWatchSession;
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
    /// The theme colour of the profile's "r,g,b" text; the default blue (0, 121, 255) when it is not a colour.
    [[nodiscard]] static QColor themeColorByRGB(const QString &rgb);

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

    /// Refreshes the rate of every currency of the often-used list from the rate service. The downloads run
    /// in the background; each new rate is rounded to 10 decimals and stored on the main thread as it
    /// arrives, a currency whose download fails keeps its stored rate. At the end the update time is set and
    /// saved, whatever failed, and `completion` (optional) gets true. While a refresh runs, a second call
    /// starts nothing and its completion gets false at once.
    void updateCurrencyRate(std::function<void(bool finished)> completion = {});
    /// True while a refresh runs.
    [[nodiscard]] bool updatingCurrencyRate() const { return m_updatingCurrencyRate; }
    void setUpdatingCurrencyRate(bool updating) { m_updatingCurrencyRate = updating; }

    /// Where the refresh downloads from; the public service unless set.
    [[nodiscard]] const RateServiceSettings &rateServiceSettings() const { return m_rateServiceSettings; }
    void setRateServiceSettings(const RateServiceSettings &settings) { m_rateServiceSettings = settings; }

    /// The rate of `rate` as it is stored: "%.10f" read back, so rounded to 10 decimals.
    [[nodiscard]] static double roundedRate(double rate);

    /// The companion watch link; activated at once when the device supports it. Null: nothing is sent.
    void setWatchSession(QXWatchSession *session);
    /// Hands the companion watch the interface language, the source currency and the often-used list with
    /// each currency's rate relative to the source. Sends nothing without a source code or without a known
    /// currency in the list.
    void sendToWatch();
    /// One item of the watch's list: "CODE*rate", the rate of one unit of `source` in the currency ("1" for
    /// the source itself).
    [[nodiscard]] static QString currencyRateInfo(const QXCurrency &currency, const QXCurrency &source);

signals:
    /// One currency of a refresh is done: `rate` is the rate now stored for it, or −1.0 when its download
    /// failed and it keeps the rate it had.
    void currencyRateFetched(const QString &shortName, double rate);

private:
    void storeFetchedRate(const QXCurrency &currency);
    void finishCurrencyRateUpdate(const std::function<void(bool)> &completion);

    QXDBHelper &m_dbHelper;
    QXProfile &m_profile;
    std::optional<QXCurrency> m_curFromCurrency;
    RateServiceSettings m_rateServiceSettings = RateServiceSettings::defaults();
    bool m_updatingCurrencyRate = false;
    QXWatchSession *m_watchSession = nullptr;
    /// The refresh in progress, cancelled if this object goes first.
    std::shared_ptr<QXCurrencyRateHelper> m_rateHelper;
};
