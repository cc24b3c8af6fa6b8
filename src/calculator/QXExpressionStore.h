#pragma once

#include "QXExpressionKey.h"

#include <QList>

/// The calculator's saved states, oldest first. Owns its records; the pointers it hands out stay valid until
/// the next change to the stack.
class QXExpressionStore
{
public:
    void add(const QXExpressionKey &key);
    [[nodiscard]] int count() const { return int(m_keys.size()); }
    /// The record at an index, or null when the index is negative or not below the count.
    [[nodiscard]] const QXExpressionKey *indexOf(int index) const;
    /// The newest record, or null when the stack is empty.
    [[nodiscard]] const QXExpressionKey *getLastExpression() const;
    void removeLastkey();
    void removeAll();
    /// Removes the newest record if it is a change of sign.
    void removeLastPositiveAndNegative();
    /// Removes the newest record if it is a constant.
    void removeLastConstant();
    [[nodiscard]] bool lastExpressionIsConstant() const;
    [[nodiscard]] bool lastExpressionIsRightBracket() const;
    /// Drops the records of the operand being built, which all carry the given allExpressionText: a trailing
    /// run of such records is cut back to its oldest member when a record with another text precedes the run,
    /// and removed completely when it reaches back to the first record.
    void removeToAllExpressionTextLocate(const QString &allExpressionText);
    /// A debugging hook; does nothing.
    void printAllKey() const { }

private:
    QList<QXExpressionKey> m_keys;
};
