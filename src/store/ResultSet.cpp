/*
 * Owns a SQLite prepared statement as a move-only handle. A move hands over the pointer and leaves
 * the source empty. close() nulls the pointer so the statement is finalized only once. Column
 * names map to indexes through a lazily built, case-insensitive table.
 */
#include "ResultSet.h"

#include <sqlcipher/sqlite3.h>

#include <utility>

ResultSet::ResultSet(sqlite3_stmt *statement) : m_statement(statement) { }

ResultSet::ResultSet(ResultSet &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_columns(std::move(other.m_columns))
{
}

ResultSet &ResultSet::operator=(ResultSet &&other) noexcept
{
    // A self-move is skipped so that close() does not finalize the statement being kept.
    if (this != &other) {
        close();
        m_statement = std::exchange(other.m_statement, nullptr);
        m_columns = std::move(other.m_columns);
    }
    return *this;
}

ResultSet::~ResultSet()
{
    close();
}

bool ResultSet::next()
{
    if (!m_statement)
        return false;
    if (sqlite3_step(m_statement) == SQLITE_ROW)
        return true;
    // The set closes as soon as a step gives no row, on the end or an error, so later next() calls
    // return false at once.
    close();
    return false;
}

void ResultSet::close()
{
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

int ResultSet::columnIndex(const QString &name) const
{
    if (!m_statement)
        return -1;
    // The map is built on the first lookup and then reused. Names are lower-cased on both sides,
    // so "Profile_Key" finds profile_key.
    if (m_columns.isEmpty()) {
        const int count = sqlite3_column_count(m_statement);
        for (int i = 0; i < count; ++i)
            m_columns.insert(QString::fromUtf8(sqlite3_column_name(m_statement, i)).toLower(), i);
    }
    return m_columns.value(name.toLower(), -1);
}

QString ResultSet::stringForColumn(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    if (!text)
        return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index));
}

double ResultSet::doubleForColumn(const QString &name) const
{
    const int index = columnIndex(name);
    return index < 0 ? 0.0 : sqlite3_column_double(m_statement, index);
}

qint64 ResultSet::longLongForColumn(const QString &name) const
{
    const int index = columnIndex(name);
    return index < 0 ? 0 : sqlite3_column_int64(m_statement, index);
}

bool ResultSet::columnIsNull(const QString &name) const
{
    const int index = columnIndex(name);
    return index < 0 || sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}
