#include "QXUtility.h"

#include "QXDBHelper.h"
#include "QXProfile.h"

#include <QStringList>

namespace
{
QXUtility *s_shared = nullptr;
} // namespace

QXUtility::QXUtility(QXDBHelper &dbHelper, QXProfile &profile, QObject *parent)
    : QObject(parent), m_dbHelper(dbHelper), m_profile(profile)
{
}

QXUtility::~QXUtility()
{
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
    if (!m_curFromCurrency)
        m_curFromCurrency = m_dbHelper.getCurrencyByShortName(m_profile.fromCurrency());
    return m_curFromCurrency ? &*m_curFromCurrency : nullptr;
}

void QXUtility::reloadFromCurrency()
{
    m_curFromCurrency.reset();
    m_profile.loadAllProfileInfo();
    fromCurrency();
}

double QXUtility::convertValue(double amount, const QXCurrency &currency)
{
    const QXCurrency *source = fromCurrency();
    const double sourceRate = source ? source->rate : 0.0;
    return amount / sourceRate * currency.rate;
}

QString QXUtility::rateForShow(const QXCurrency &currency)
{
    const QXCurrency *source = fromCurrency();
    const double sourceRate = source ? source->rate : 0.0;
    return trimmedRateText((1.0 / sourceRate) * currency.rate);
}

QString QXUtility::trimmedRateText(double value)
{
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
    return QStringLiteral("currency_%1").arg(currency.shortName).toLower();
}

QColor QXUtility::colorByRGB(const QString &rgb)
{
    const QStringList parts = rgb.split(u',');
    if (parts.size() != 3)
        return {};
    const auto channel = [](const QString &part) { return part.trimmed().toFloat() / 255.0f; };
    return QColor::fromRgbF(channel(parts[0]), channel(parts[1]), channel(parts[2]), 1.0f);
}
