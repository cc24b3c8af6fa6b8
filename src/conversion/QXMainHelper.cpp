#include "QXMainHelper.h"

#include "QXDBHelper.h"
#include "QXExpression.h"
#include "QXNumberText.h"
#include "QXProfile.h"
#include "QXUtility.h"

#include <QStringList>

namespace
{
QXMainHelper *s_shared = nullptr;
} // namespace

QXMainHelper::QXMainHelper(QXUtility &utility, QXDBHelper &dbHelper, QXProfile &profile, QObject *parent)
    : QObject(parent)
    , m_utility(utility)
    , m_dbHelper(dbHelper)
    , m_profile(profile)
    , m_decimalSeparator(&QXExpression::decimalSeparator)
{
}

QXMainHelper::~QXMainHelper()
{
    if (s_shared == this)
        s_shared = nullptr;
}

QXMainHelper *QXMainHelper::share()
{
    return s_shared;
}

void QXMainHelper::setShare(QXMainHelper *instance)
{
    s_shared = instance;
}

void QXMainHelper::setDecimalSeparatorProvider(std::function<QString()> provider)
{
    m_decimalSeparator = std::move(provider);
}

bool QXMainHelper::listContainsCode(const QString &listText, const QString &code)
{
    return listText.split(u',').contains(code);
}

void QXMainHelper::getOftenUsedCurrency()
{
    m_arrCurrency.clear();
    const QString often = m_profile.oftenCurrency();
    if (often.isEmpty())
        return;
    for (const QString &code : often.split(u',', Qt::SkipEmptyParts)) {
        if (auto currency = m_dbHelper.getCurrencyByShortName(code))
            m_arrCurrency.append(std::move(*currency));
    }
}

void QXMainHelper::saveOftenCurrency()
{
    QStringList codes;
    codes.reserve(m_arrCurrency.size());
    for (const QXCurrency &currency : std::as_const(m_arrCurrency))
        codes.append(currency.shortName);
    m_profile.setOftenCurrency(codes.join(u','));
    m_profile.savePrileInfo(QXProfile::OftenCurrency);
}

void QXMainHelper::convertRate()
{
    if (m_arrCurrency.isEmpty())
        return;

    QString text = m_inputText;
    const QString separator = m_decimalSeparator ? m_decimalSeparator() : QStringLiteral(".");
    if (!separator.isEmpty() && separator != u".")
        text.replace(separator, QStringLiteral("."));

    // The user is starting to type the decimals of zero: keep what is shown.
    if ((text == u"0." || text == u"-0.") && m_arrCurrency.first().convertValue == 0.0)
        return;
    if (text.endsWith(u'.'))
        text.chop(1);

    const double amount = QXNumberText::leadingDouble(text);
    m_profile.setDefaultMoney(text);

    for (QXCurrency &currency : m_arrCurrency)
        currency.convertValue = m_utility.convertValue(amount, currency);
    emit currencyListChanged();
}

void QXMainHelper::changeFromCurrency(const QString &code)
{
    m_profile.setFromCurrency(code);
    m_profile.savePrileInfo(QXProfile::FromCurrency);
    m_utility.reloadFromCurrency();
    emit fromCurrencyChanged();
}

void QXMainHelper::selectCurrencyAtIndex(int index)
{
    if (index < 0 || index >= m_arrCurrency.size())
        return;
    const QString code = m_arrCurrency.at(index).shortName;
    if (code == m_profile.fromCurrency())
        return;
    changeFromCurrency(code);
    convertRate();
}

void QXMainHelper::deleteCurrencyAtIndex(int index)
{
    if (index < 0 || index >= m_arrCurrency.size())
        return;
    const QString deleted = m_arrCurrency.takeAt(index).shortName;
    saveOftenCurrency();
    emit currencyListChanged();

    QString newSource;
    if (!m_arrCurrency.isEmpty())
        newSource = deleted == m_profile.fromCurrency() ? m_profile.oftenCurrency().section(u',', 0, 0)
                                                        : m_profile.fromCurrency();
    if (newSource != m_profile.fromCurrency()) {
        changeFromCurrency(newSource);
        convertRate();
    }
}

void QXMainHelper::moveCurrency(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || fromIndex >= m_arrCurrency.size() || toIndex < 0 || toIndex >= m_arrCurrency.size())
        return;
    if (fromIndex != toIndex)
        m_arrCurrency.move(fromIndex, toIndex);
    saveOftenCurrency();
    emit currencyListChanged();
}

void QXMainHelper::addCurrencyDidCompleted()
{
    const QString often = m_profile.oftenCurrency();
    if (often != m_tmpOftenCurrency) {
        const QStringList codes = often.split(u',', Qt::SkipEmptyParts);
        if (!codes.contains(m_profile.fromCurrency()))
            changeFromCurrency(codes.isEmpty() ? QString() : codes.first());

        getOftenUsedCurrency();
        convertRate();
        emit currencyListChanged();

        const QStringList before = m_tmpOftenCurrency.split(u',', Qt::SkipEmptyParts);
        const bool added
            = std::any_of(codes.begin(), codes.end(), [&](const QString &code) { return !before.contains(code); });
        if (added)
            emit rateUpdateRequested();
    }
}
