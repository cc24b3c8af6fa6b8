#pragma once

#include <QHash>
#include <QString>

struct sqlite3_stmt;

/// The rows of one query. Owns its prepared statement and finalizes it when closed or destroyed, so a
/// result set can never outlive the block that made it by accident. Columns are read by name.
class ResultSet
{
public:
    ResultSet() = default;
    explicit ResultSet(sqlite3_stmt *statement);
    ResultSet(ResultSet &&other) noexcept;
    ResultSet &operator=(ResultSet &&other) noexcept;
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;
    ~ResultSet();

    /// Steps to the next row; false at the end or on an error (the set is then closed).
    bool next();
    void close();
    [[nodiscard]] bool isOpen() const { return m_statement != nullptr; }

    /// Column values of the current row. An unknown column name gives the null value (empty text, 0).
    [[nodiscard]] QString stringForColumn(const QString &name) const;
    /// SQLite's own text-to-number rule: text that does not start with a number reads as 0.
    [[nodiscard]] double doubleForColumn(const QString &name) const;
    [[nodiscard]] qint64 longLongForColumn(const QString &name) const;
    [[nodiscard]] bool columnIsNull(const QString &name) const;

private:
    int columnIndex(const QString &name) const;

    sqlite3_stmt *m_statement = nullptr;
    mutable QHash<QString, int> m_columns;
};
