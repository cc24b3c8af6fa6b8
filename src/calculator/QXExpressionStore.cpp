/*
 * Keeps the calculator's saved states as a list used as a stack. add pushes onto the end, and the
 * getters return pointers into the list, or null when there is nothing to point at. Every removal
 * works only on the newest end, and most of them only when the newest record has a given key
 * class.
 */
#include "QXExpressionStore.h"

#include "QXCalculatorEnum.h"

void QXExpressionStore::add(const QXExpressionKey &key)
{
    m_keys.append(key);
}

const QXExpressionKey *QXExpressionStore::indexOf(int index) const
{
    if (index < 0 || index >= m_keys.size())
        return nullptr;
    return &m_keys.at(index);
}

const QXExpressionKey *QXExpressionStore::getLastExpression() const
{
    return m_keys.isEmpty() ? nullptr : &m_keys.constLast();
}

void QXExpressionStore::removeLastkey()
{
    if (!m_keys.isEmpty())
        m_keys.removeLast();
}

void QXExpressionStore::removeAll()
{
    m_keys.clear();
}

void QXExpressionStore::removeLastPositiveAndNegative()
{
    if (!m_keys.isEmpty() && m_keys.constLast().key == int64_t(QXCalculatorKeyClass::PositiveAndNegative))
        m_keys.removeLast();
}

void QXExpressionStore::removeLastConstant()
{
    if (lastExpressionIsConstant())
        m_keys.removeLast();
}

bool QXExpressionStore::lastExpressionIsConstant() const
{
    return !m_keys.isEmpty() && m_keys.constLast().key == int64_t(QXCalculatorKeyClass::Constant);
}

bool QXExpressionStore::lastExpressionIsRightBracket() const
{
    return !m_keys.isEmpty() && m_keys.constLast().key == int64_t(QXCalculatorKeyClass::Bracket)
        && m_keys.constLast().calculateKey == int32_t(QXCalculatorEnum::RightBracket);
}

void QXExpressionStore::removeToAllExpressionTextLocate(const QString &allExpressionText)
{
    // Walks from the newest record down; each record of the run that is not its first member costs the
    // newest record.
    for (qsizetype i = m_keys.size() - 1; i >= 0; --i) {
        if (i >= m_keys.size() || m_keys.at(i).allExpressionText != allExpressionText)
            continue;
        // Trace for texts A, B, B with target B. At index 2 the record before is also B, so the
        // newest is removed and two records remain. At index 1 the record before is A, so the loop
        // stops and A, B stay.
        if (i > 0 && m_keys.at(i - 1).allExpressionText != allExpressionText)
            break;
        m_keys.removeLast();
    }
}
