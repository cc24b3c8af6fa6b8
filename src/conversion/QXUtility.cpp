/*
 * Caches the source currency named by the profile, converts amounts into listed currencies and
 * formats them for display, runs the rate refresh and hands the watch its state. fromCurrency()
 * loads the source record lazily. reloadFromCurrency() must follow any change to the profile's
 * source, or conversions keep using the old one. A refresh asks the rate helper for each listed
 * code against USD. storeFetchedRate() writes each rate as it arrives, and
 * finishCurrencyRateUpdate() records the time and releases the helper. One instance is registered
 * through setShare() and returned by share().
 */
#include "QXUtility.h"

#include "ConversionLog.h"
#include "QXCurrencyRateHelper.h"
#include "QXDBHelper.h"
#include "QXExpression.h"
#include "QXProfile.h"
#include "QXWatchSession.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// The instance share() returns: null until setShare() is called, and cleared again when that
// instance is destroyed.
QXUtility *s_shared = nullptr;
} // namespace

QXUtility::QXUtility(QXDBHelper &dbHelper, QXProfile &profile, QObject *parent)
    : QObject(parent), m_dbHelper(dbHelper), m_profile(profile)
{
}

QXUtility::~QXUtility()
{
    // Nothing the running refresh has posted or will post may reach this object any more.
    if (m_rateHelper)
        m_rateHelper->cancel();
    // Only clears the registration when this object is the registered one, so destroying another
    // instance leaves it in place.
    if (s_shared == this)
        s_shared = nullptr;
}

QXUtility *QXUtility::share()
{
    return s_shared;
}

void QXUtility::setShare(QXUtility *instance)
{
    s_shared = instance;
}

QXCurrency *QXUtility::fromCurrency()
{
    // When the database has no record for the profile's code, the cache stays empty and the lookup
    // runs again on the next call.
    if (!m_curFromCurrency)
        m_curFromCurrency = m_dbHelper.getCurrencyByShortName(m_profile.fromCurrency());
    return m_curFromCurrency ? &*m_curFromCurrency : nullptr;
}

void QXUtility::reloadFromCurrency()
{
    // The cache is dropped and the profile reloaded first, so that the lookup below uses the
    // profile's current source code.
    m_curFromCurrency.reset();
    m_profile.loadAllProfileInfo();
    fromCurrency();
}

double QXUtility::convertValue(double amount, const QXCurrency &currency)
{
    const QXCurrency *source = fromCurrency();
    const double sourceRate = source ? source->rate : 0.0;
    // Rates are units per US dollar, so the amount goes through dollars: 100 with a source rate of
    // 0.9 and a target rate of 150 gives 100 / 0.9 * 150 = 16666.67.
    return amount / sourceRate * currency.rate;
}

QString QXUtility::rateForShow(const QXCurrency &currency)
{
    const QXCurrency *source = fromCurrency();
    const double sourceRate = source ? source->rate : 0.0;
    // The value of one unit of the source in `currency`, as trimmed text.
    return trimmedRateText((1.0 / sourceRate) * currency.rate);
}

QString QXUtility::trimmedRateText(double value)
{
    // "%f" never gives exponent form; trailing zeros and then a bare point are cut: 1.5 gives
    // "1.5000000000", then "1.5", and 2.0 gives "2.".
    QString text = QString::asprintf("%.10f", value);
    while (!text.isEmpty()) {
        if (text.endsWith(u'0')) {
            text.chop(1);
            continue;
        }
        if (text.endsWith(u'.'))
            text.chop(1);
        break;
    }
    return text;
}

QString QXUtility::getCurrencyIconByCurrency(const QXCurrency &currency)
{
    // "USD" becomes "currency_usd".
    return QStringLiteral("currency_%1").arg(currency.shortName).toLower();
}

QColor QXUtility::colorByRGB(const QString &rgb)
{
    // Expects "R,G,B" with 0–255 channels, such as "0,121,255"; any other part count gives an
    // invalid colour.
    const QStringList parts = rgb.split(u',');
    if (parts.size() != 3)
        return {};
    const auto channel = [](const QString &part) { return part.trimmed().toFloat() / 255.0f; };
    return QColor::fromRgbF(channel(parts[0]), channel(parts[1]), channel(parts[2]), 1.0f);
}

QColor QXUtility::themeColorByRGB(const QString &rgb)
{
    const QColor color = colorByRGB(rgb);
    // An unparsable setting falls back to the default blue.
    return color.isValid() ? color : QColor(0, 121, 255);
}

QString QXUtility::formatCurrency(const QXCurrency &currency)
{
    // The value is rounded to the profile's digit count, given the locale's separators, then
    // limited to 13 characters.
    const int digits = m_profile.decimalDigitsd();
    const QString rounded = QXExpression::doubleToString(currency.convertValue, digits, 0, true, false);
    const QString engine = QXExpression::formatDecimalSeparatorAndGroupingSeparator(rounded);
    return QXExpression::formatToLocalNumberMaxLength(engine, false, 13);
}

void QXUtility::showConvertValue(const QXCurrency &currency, QXAmountLabel &lableView)
{
    // No space follows the symbol when there is none, or for a code in isArab() while the grouping
    // separator is "’".
    const bool noSpacer = currency.symbol.isEmpty()
        || (isArab(currency.shortName) && QXExpression::groupingSeparator() == QStringLiteral("’"));
    const QString head = currency.symbol + (noSpacer ? QString() : QStringLiteral(" "));
    lableView = QXAmountLabel {head + formatCurrency(currency)};

    // The threshold as the single-precision number it was always compared as (0.01 is 0.009999999776…).
    const int digits = m_profile.decimalDigitsd();
    const double threshold = double(float(getDecimalValue(digits)));
    const double value = currency.convertValue;
    // Values at or above the threshold, zero, infinities and NaN keep the fixed form built above.
    if (!(value < threshold) || value == 0.0 || !std::isfinite(value))
        return;
    // With 2 digits the threshold is about 0.01, so 0.004 switches. A result such as "4.00e-3"
    // becomes "4.00×10-3", and the part after "×10" is marked superscript.
    QString scientific = QXExpression::doubleToScientificNotation(value, digits);
    scientific.replace(u'e', QStringLiteral("×10"));
    scientific.replace(u'.', QXExpression::decimalSeparator());
    lableView.text = head + scientific;
    const qsizetype times = lableView.text.indexOf(QStringLiteral("×10"));
    // Superscript is set only when at least one character follows "×10".
    if (times >= 0 && times + 3 < lableView.text.size()) {
        lableView.superscriptStart = times + 3;
        lableView.superscriptLength = lableView.text.size() - lableView.superscriptStart;
    }
}

bool QXUtility::isArab(const QString &code)
{
    // A fixed list of 17 codes; the input is uppercased, so the match ignores case.
    static const std::array<QString, 17> codes = {QStringLiteral("AED"),
        QStringLiteral("AFN"),
        QStringLiteral("BHD"),
        QStringLiteral("DZD"),
        QStringLiteral("IQD"),
        QStringLiteral("IRR"),
        QStringLiteral("JOD"),
        QStringLiteral("KWD"),
        QStringLiteral("LYD"),
        QStringLiteral("MAD"),
        QStringLiteral("MVR"),
        QStringLiteral("OMR"),
        QStringLiteral("QAR"),
        QStringLiteral("SAR"),
        QStringLiteral("SDG"),
        QStringLiteral("TND"),
        QStringLiteral("YER")};
    const QString upper = code.toUpper();
    return std::find(codes.cbegin(), codes.cend(), upper) != codes.cend();
}

double QXUtility::getDecimalValue(int decimalDigits)
{
    static constexpr std::array<double, 10> thresholds = {0.1, 0.01, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
    // Digits outside 1–10 give 0; 3 digits give 1e-3.
    if (decimalDigits < 1 || decimalDigits > 10)
        return 0.0;
    return thresholds[size_t(decimalDigits - 1)];
}

double QXUtility::roundedRate(double rate)
{
    // Rounds to 10 decimals through text: 0.123456789012 becomes 0.1234567890, and anything under
    // 5e-11 becomes 0, which storeFetchedRate() then refuses.
    return QString::asprintf("%.10f", rate).toDouble();
}

void QXUtility::updateCurrencyRate(std::function<void(bool)> completion)
{
    // While a refresh runs, the new request is answered false at once and starts nothing.
    if (m_updatingCurrencyRate) {
        // Two refreshes would race to write the same rows; the one running covers this request.
        if (completion)
            completion(false);
        return;
    }
    m_updatingCurrencyRate = true;

    // The targets are the profile's list codes with empty items skipped, so ",USD,,EUR" asks for
    // USD and EUR. The source is always USD, so every rate is per US dollar.
    QList<QXCurrency> targets;
    const QStringList codes = m_profile.oftenCurrency().split(u',');
    for (const QString &code : codes) {
        if (code.isEmpty())
            continue;
        QXCurrency target;
        target.shortName = code;
        targets.append(target);
    }
    QXCurrency source;
    source.shortName = QStringLiteral("USD");

    // A refresh left behind by setUpdatingCurrencyRate(false) must not finish on top of this one.
    if (m_rateHelper)
        m_rateHelper->cancel();
    // Each fetched rate goes to storeFetchedRate(). The helper's completion flag is ignored:
    // finishCurrencyRateUpdate() always reports true.
    m_rateHelper = QXCurrencyRateHelper::create(m_rateServiceSettings);
    m_rateHelper->setRateFetchedBlock([this](const QXCurrency &currency) { storeFetchedRate(currency); });
    m_rateHelper->setRateFetcheCompletionBlock(
        [this, completion = std::move(completion)](bool) { finishCurrencyRateUpdate(completion); });
    m_rateHelper->fetchExchangeRate(source, targets);
}

void QXUtility::storeFetchedRate(const QXCurrency &currency)
{
    qCInfo(lcConversion, "ShortName=%s  Rate=%.10f", qUtf8Printable(currency.shortName), currency.rate);
    // The helper marks a failed code with -1. It is passed on as a failure and nothing is stored.
    if (currency.rate == -1.0) {
        emit currencyRateFetched(currency.shortName, -1.0);
        return;
    }
    const double rate = roundedRate(currency.rate);
    if (!std::isfinite(rate) || rate <= 0.0) {
        // Units per US dollar are positive; anything else (or a rate below the 10-decimal resolution) would
        // break every conversion through this currency, so the stored rate stays.
        qCWarning(lcConversion,
            "ShortName=%s rate %.10f not stored: not a positive rate",
            qUtf8Printable(currency.shortName),
            currency.rate);
        emit currencyRateFetched(currency.shortName, -1.0);
        return;
    }
    m_dbHelper.updateCurrencyRateByShortName(currency.shortName, rate);
    emit currencyRateFetched(currency.shortName, rate);
}

void QXUtility::finishCurrencyRateUpdate(const std::function<void(bool)> &completion)
{
    // The update time is recorded and saved whatever the individual fetches reported.
    m_profile.setRateLastUpdateTime(QDateTime::currentSecsSinceEpoch());
    m_profile.savePrileInfo(QXProfile::RateLastUpdateTime);
    m_updatingCurrencyRate = false;
    // The helper stays alive until this callback returns: the posted call holds it.
    m_rateHelper.reset();
    if (completion)
        completion(true);
}

void QXUtility::setWatchSession(QXWatchSession *session)
{
    m_watchSession = session;
    // The session is activated only when the device supports it; a null session is kept as none.
    if (m_watchSession && m_watchSession->isSupported())
        m_watchSession->activateSession();
}

QString QXUtility::currencyRateInfo(const QXCurrency &currency, const QXCurrency &source)
{
    // The source's own row is "1". Otherwise a source rate of 0.9 and a rate of 150 give
    // "JPY*166.6666666667".
    const QString rate = currency.shortName == source.shortName ? QStringLiteral("1")
                                                                : trimmedRateText((1.0 / source.rate) * currency.rate);
    return QStringLiteral("%1*%2").arg(currency.shortName, rate);
}

void QXUtility::sendToWatch()
{
    const QString usedLanguage = m_profile.usedLanguage();
    const QString fromCurrency = m_profile.fromCurrency();
    // Without a source in the profile, nothing is sent.
    if (fromCurrency.isEmpty())
        return;

    QList<QXCurrency> listed;
    // Codes without a database record are left out of the watch's list, and an empty result sends
    // nothing.
    for (const QString &code : m_profile.oftenCurrency().split(u',', Qt::SkipEmptyParts)) {
        if (auto currency = m_dbHelper.getCurrencyByShortName(code))
            listed.append(std::move(*currency));
    }
    if (listed.isEmpty())
        return;

    // Rates relative to the source the profile names now, which the cached record may not be yet.
    QXCurrency source;
    source.shortName = fromCurrency;
    if (auto stored = m_dbHelper.getCurrencyByShortName(fromCurrency))
        source = std::move(*stored);
    QStringList items;
    for (const QXCurrency &currency : std::as_const(listed))
        items.append(currencyRateInfo(currency, source));
    const QString oftenCurrencyRate = items.join(u',');

    // The rate text is built first, but it is handed over only through a supported session.
    if (!m_watchSession || !m_watchSession->isSupported())
        return;
    const QVariantMap context {
        {QStringLiteral("usedLanguage"), usedLanguage},
        {QStringLiteral("fromCurrency"), fromCurrency},
        {QStringLiteral("oftenCurrency"), oftenCurrencyRate},
    };
    qCInfo(lcConversion,
        "00  usedLanguage=%s  fromCurrency=%s  oftenCurrencyRate=%s",
        qUtf8Printable(usedLanguage),
        qUtf8Printable(fromCurrency),
        qUtf8Printable(oftenCurrencyRate));
    QString error;
    const bool handedOver = m_watchSession->updateApplicationContext(context, &error);
    // Logs whether the hand-over succeeded, followed by the error text when one was returned.
    qCInfo(lcConversion, "%s", handedOver ? "成功" : "失败");
    if (!error.isEmpty())
        qCInfo(lcConversion, "%s", qUtf8Printable(error));
}
