#pragma once

#include "QXCurrency.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

/// The rows of the add-currency list: one currency each, with its "CODE - localised name" text and whether it
/// is ticked (one of the often-used codes). Names and ticks are looked up when a row is read, through the two
/// functions the owner hands in, so a row never shows a stale tick; the owner tells the model when a tick or
/// the language changed (reloadRow(), reloadNames()).
class QXCurrencyItemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        ShortNameRole = Qt::UserRole + 1, ///< the code, "USD"
        NameRole, ///< "USD - US Dollar"
        CheckedRole, ///< the code is in the often-used list
    };
    Q_ENUM(Role)

    using FullName = std::function<QString(const QString &code)>;
    using IsChecked = std::function<bool(const QString &code)>;

    QXCurrencyItemModel(FullName fullName, IsChecked isChecked, QObject *parent = nullptr);

    /// Replaces every row.
    void setCurrencies(const QList<QXCurrency> &currencies);
    [[nodiscard]] const QList<QXCurrency> &currencies() const { return m_currencies; }
    /// The row of `code`, or −1.
    Q_INVOKABLE [[nodiscard]] int rowOfCode(const QString &code) const;

    /// The tick of one row may have changed.
    void reloadRow(int row);
    /// The interface language changed: every name text is new.
    void reloadNames();

    /// "%@ - %@" with the code and its localised name.
    [[nodiscard]] static QString nameText(const QString &code, const QString &fullName);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    FullName m_fullName;
    IsChecked m_isChecked;
    QList<QXCurrency> m_currencies;
};
