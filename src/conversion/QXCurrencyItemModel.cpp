/*
 * Implements the add-currency list model over its own copy of the currencies. The name and tick of
 * a row come from the two owner functions each time data() is read, so the owner only signals when
 * they change.
 */
#include "QXCurrencyItemModel.h"

QXCurrencyItemModel::QXCurrencyItemModel(FullName fullName, IsChecked isChecked, QObject *parent)
    : QAbstractListModel(parent), m_fullName(std::move(fullName)), m_isChecked(std::move(isChecked))
{
}

void QXCurrencyItemModel::setCurrencies(const QList<QXCurrency> &currencies)
{
    // A full reset, because the new list can differ from the old one in length and order.
    beginResetModel();
    m_currencies = currencies;
    endResetModel();
}

int QXCurrencyItemModel::rowOfCode(const QString &code) const
{
    // Linear search by exact code; the first match wins, and −1 means the code is absent.
    for (qsizetype row = 0; row < m_currencies.size(); ++row) {
        if (m_currencies.at(row).shortName == code)
            return int(row);
    }
    return -1;
}

void QXCurrencyItemModel::reloadRow(int row)
{
    // Rows out of range are ignored rather than emitted as an invalid index.
    if (row < 0 || row >= m_currencies.size())
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {CheckedRole});
}

void QXCurrencyItemModel::reloadNames()
{
    // With no rows, index(0) would be invalid, so nothing is emitted.
    if (m_currencies.isEmpty())
        return;
    emit dataChanged(index(0), index(int(m_currencies.size()) - 1), {NameRole});
}

QString QXCurrencyItemModel::nameText(const QString &code, const QString &fullName)
{
    return code + QLatin1String(" - ") + fullName;
}

int QXCurrencyItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_currencies.size());
}

QVariant QXCurrencyItemModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of other models, child indexes and rows out of range before at() is used.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &code = m_currencies.at(index.row()).shortName;
    switch (role) {
    case ShortNameRole:
        return code;
    case Qt::DisplayRole:
    case NameRole:
        // Without a name function the code stands in for its name, giving "USD - USD".
        return nameText(code, m_fullName ? m_fullName(code) : code);
    case CheckedRole:
        // A missing tick function reads as unticked.
        return m_isChecked && m_isChecked(code);
    default:
        return {};
    }
}

QHash<int, QByteArray> QXCurrencyItemModel::roleNames() const
{
    return {
        {ShortNameRole, QByteArrayLiteral("shortName")},
        {NameRole, QByteArrayLiteral("name")},
        {CheckedRole, QByteArrayLiteral("checked")},
    };
}
