#pragma once

#include "ResultSet.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

struct sqlite3;

/// One SQLCipher connection. Every statement takes its values as bound parameters (QString as text,
/// numbers as numbers, a null QVariant as NULL); nothing is ever pasted into SQL text. Reached only
/// through DatabaseQueue::inDatabase, which serialises all use of it.
class Database
{
public:
    /// Opens (and creates) the file. A failure leaves the connection closed: every statement then fails
    /// with a message and every query yields no rows.
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }
    [[nodiscard]] QString path() const { return m_path; }

    /// Keys the connection; must come before any other statement.
    bool setKey(const QByteArray &key);

    /// Runs one statement that returns no rows. False on any error; lastErrorMessage() tells which.
    bool executeUpdate(const QString &sql, const QVariantList &arguments = {});
    /// Prepares and binds a query; a failure gives a closed result set with no rows.
    [[nodiscard]] ResultSet executeQuery(const QString &sql, const QVariantList &arguments = {});

    bool beginTransaction();
    bool commit();
    bool rollback();

    [[nodiscard]] QString lastErrorMessage() const;

private:
    struct sqlite3_stmt *prepare(const QString &sql, const QVariantList &arguments);

    QString m_path;
    sqlite3 *m_db = nullptr;
    QString m_openError;
};
