/*
 * Shows sections of settings rows to a view as one flat list. positionOf turns a flat row number
 * into a section and row by walking the section sizes, and flatIndex turns a section and row back
 * into a flat row number. setSections replaces everything. It reports only a content change when
 * the key layout is unchanged, and resets the model otherwise. insertSpecifier and removeSpecifier
 * report the row insertion or removal, then re-announce the neighbours whose rowInSection or
 * lastInSection values shift. Each lookup by key scans the rows in flat order and stops at the
 * first match.
 */
#include "QXSpecifierListModel.h"

QXSpecifierListModel::QXSpecifierListModel(QObject *parent) : QAbstractListModel(parent) { }

int QXSpecifierListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has only top-level rows, so a valid parent has no children.
    if (parent.isValid())
        return 0;
    int count = 0;
    for (const auto &section : m_sections)
        count += int(section.size());
    return count;
}

QXSpecifierListModel::Position QXSpecifierListModel::positionOf(int index) const
{
    if (index < 0)
        return {};
    // Subtracts each section's size until the index falls inside one. For example, with sizes 3
    // and 2, index 4 is not below 3, so it becomes 1, and 1 below 2 gives section 1, row 1. A
    // negative index or one past the end yields the default {-1, -1}.
    for (int s = 0; s < m_sections.size(); ++s) {
        if (index < m_sections.at(s).size())
            return {s, index};
        index -= int(m_sections.at(s).size());
    }
    return {};
}

int QXSpecifierListModel::flatIndex(int section, int row) const
{
    int index = row;
    // Adds the sizes of all earlier sections. The row is not checked against its own section's
    // size, so insertSpecifier can ask for the slot one past the end.
    for (int s = 0; s < section; ++s)
        index += int(m_sections.at(s).size());
    return index;
}

QVariant QXSpecifierListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex turns away out-of-range rows and child indexes, so positionOf below always lands
    // in a real section.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Position position = positionOf(index.row());
    const QXUISpecifier &specifier = m_sections.at(position.section).at(position.row);
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return specifier.title;
    case KeyRole:
        return specifier.key;
    case TypeRole:
        return specifier.type;
    case ValueRole:
        return specifier.value;
    case ShownValueRole:
        return specifier.shownValue();
    case SectionRole:
        // ListView groups by text.
        return QString::number(position.section);
    case RowInSectionRole:
        return position.row;
    case LastInSectionRole:
        // True only for the final row of its section. insertSpecifier and removeSpecifier
        // re-announce this role for the neighbour that gains or loses it.
        return position.row == m_sections.at(position.section).size() - 1;
    case EnabledRole:
        return specifier.isEnableForCell;
    default:
        return {};
    }
}

QHash<int, QByteArray> QXSpecifierListModel::roleNames() const
{
    return {
        {KeyRole, "key"},
        {TypeRole, "type"},
        {TitleRole, "title"},
        {ValueRole, "value"},
        {ShownValueRole, "shownValue"},
        {SectionRole, "section"},
        {RowInSectionRole, "rowInSection"},
        {LastInSectionRole, "lastInSection"},
        {EnabledRole, "enabled"},
    };
}

QStringList QXSpecifierListModel::shape(const QXUISpecifierSections &sections)
{
    // One entry per row: its section and key.
    QStringList result;
    // For example, [[a, b], [c]] gives "0/a", "0/b", "1/c". Two lists compare equal only when
    // every key sits in the same section in the same order, whatever their titles or values.
    for (qsizetype s = 0; s < sections.size(); ++s) {
        for (const QXUISpecifier &specifier : sections.at(s))
            result.append(QString::number(s) + u'/' + specifier.key);
    }
    return result;
}

void QXSpecifierListModel::setSections(const QXUISpecifierSections &sections)
{
    // Same shape means the same row count with each key in the same place. A dataChanged over all
    // rows is then enough, and the view keeps its delegates.
    if (shape(sections) == shape(m_sections)) {
        m_sections = sections;
        // With no rows, index(0) would be invalid, so nothing is emitted.
        if (const int count = rowCount(); count > 0)
            emit dataChanged(index(0), index(count - 1));
        return;
    }
    // The old count is taken before the reset so that countChanged fires only when the number of
    // rows really differs.
    const int oldCount = rowCount();
    beginResetModel();
    m_sections = sections;
    endResetModel();
    if (rowCount() != oldCount)
        emit countChanged();
}

bool QXSpecifierListModel::updateSpecifier(const QXUISpecifier &specifier)
{
    for (int s = 0; s < m_sections.size(); ++s) {
        for (int r = 0; r < m_sections.at(s).size(); ++r) {
            // Keys are taken as unique, so only the first match is replaced.
            if (m_sections.at(s).at(r).key != specifier.key)
                continue;
            m_sections[s][r] = specifier;
            const QModelIndex changed = index(flatIndex(s, r));
            emit dataChanged(changed, changed);
            return true;
        }
    }
    return false;
}

void QXSpecifierListModel::insertSpecifier(int section, int row, const QXUISpecifier &specifier)
{
    Q_ASSERT(section >= 0 && section < m_sections.size());
    Q_ASSERT(row >= 0 && row <= m_sections.at(section).size());
    const int at = flatIndex(section, row);
    // Appending behind existing rows moves "last in section" from the old final row to the new
    // one. At row 0 of an empty section there is no earlier row to update.
    const bool lastChanges = row == m_sections.at(section).size() && row > 0;
    beginInsertRows(QModelIndex(), at, at);
    m_sections[section].insert(row, specifier);
    endInsertRows();
    if (lastChanges)
        emit dataChanged(index(at - 1), index(at - 1), {LastInSectionRole});
    // Rows after the new one move down, and their row-in-section numbers rise by one. For example,
    // inserting at row 1 of a section of 3 rows refreshes flat rows at + 1 through the section's
    // new last row.
    if (row < m_sections.at(section).size() - 1)
        emit dataChanged(
            index(at + 1), index(flatIndex(section, int(m_sections.at(section).size()) - 1)), {RowInSectionRole});
    emit countChanged();
}

bool QXSpecifierListModel::removeSpecifier(const QString &key)
{
    for (int s = 0; s < m_sections.size(); ++s) {
        for (int r = 0; r < m_sections.at(s).size(); ++r) {
            if (m_sections.at(s).at(r).key != key)
                continue;
            const int at = flatIndex(s, r);
            beginRemoveRows(QModelIndex(), at, at);
            m_sections[s].removeAt(r);
            endRemoveRows();
            const int remaining = int(m_sections.at(s).size());
            // Removing the last of several rows makes the row before it last. When r and remaining
            // are both 0, the section is now empty and no neighbour changes.
            if (r == remaining && r > 0)
                emit dataChanged(index(at - 1), index(at - 1), {LastInSectionRole});
            // Rows after the removed one moved up to start at flat index at, and their
            // row-in-section numbers each dropped by one.
            if (r < remaining)
                emit dataChanged(index(at), index(flatIndex(s, remaining - 1)), {RowInSectionRole});
            emit countChanged();
            return true;
        }
    }
    return false;
}

int QXSpecifierListModel::indexOfKey(const QString &key) const
{
    // Counts rows in the same flat order as positionOf, so the result is a valid model row.
    int index = 0;
    for (const auto &section : m_sections) {
        for (const QXUISpecifier &specifier : section) {
            if (specifier.key == key)
                return index;
            ++index;
        }
    }
    return -1;
}

const QXUISpecifier *QXSpecifierListModel::specifierForKey(const QString &key) const
{
    // indexOfKey's -1 makes positionOf return section -1, so a missing key gives null.
    return specifierAt(indexOfKey(key));
}

const QXUISpecifier *QXSpecifierListModel::specifierAt(int index) const
{
    const Position position = positionOf(index);
    if (position.section < 0)
        return nullptr;
    // The pointer points into m_sections, so any later edit of the rows can move or replace what
    // it points to.
    return &m_sections.at(position.section).at(position.row);
}
