/*
 * Wraps one SQLCipher connection. The constructor opens the file, and prepare() compiles a
 * statement and binds each QVariant by its type. executeUpdate steps and finalizes that statement
 * itself, while executeQuery hands it to a ResultSet that owns it from then on. The transaction
 * calls are plain statements on the same path. After a failed open the handle stays null, and the
 * open message is what lastErrorMessage reports.
 */
#include "Database.h"

#include "StoreLog.h"

// Must come before the header so that it declares sqlite3_key.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

Database::Database(const QString &path) : m_path(path)
{
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even on failure. That handle holds the detailed
        // message and must still be closed; without one only the code's generic text remains.
        m_openError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        qCWarning(lcStore, "open database error:%s", qUtf8Printable(m_openError));
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

Database::~Database()
{
    if (!m_db)
        return;
    // Every statement is owned by a ResultSet or finalized at once; one left here would be a leak of ours.
    Q_ASSERT_X(sqlite3_next_stmt(m_db, nullptr) == nullptr, "Database", "a statement outlived its connection");
    // Closing fails while any statement is left unfinalized, which the assertion above checks in
    // debug builds.
    if (sqlite3_close(m_db) != SQLITE_OK)
        qCWarning(lcStore, "close database error:%s", sqlite3_errmsg(m_db));
}

bool Database::setKey(const QByteArray &key)
{
    if (!m_db)
        return false;
    return sqlite3_key(m_db, key.constData(), int(key.size())) == SQLITE_OK;
}

sqlite3_stmt *Database::prepare(const QString &sql, const QVariantList &arguments)
{
    if (!m_db)
        return nullptr;
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    // A count that differs from the arguments refuses the statement, so no placeholder is left
    // unbound and silently NULL.
    if (sqlite3_bind_parameter_count(statement) != arguments.size()) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    for (int i = 0; i < arguments.size(); ++i) {
        const QVariant &value = arguments.at(i);
        // SQLite numbers parameters from 1.
        const int slot = i + 1;
        int rc = SQLITE_OK;
        // Types outside these cases, such as QString or ULongLong, bind as the UTF-8 text of
        // toString(). Bool binds as 0 or 1.
        switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(statement, slot);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, slot, value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(statement, slot, value.toLongLong());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local array is gone once
            // this case ends.
            rc = sqlite3_bind_blob(statement, slot, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, slot, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
    }
    return statement;
}

bool Database::executeUpdate(const QString &sql, const QVariantList &arguments)
{
    sqlite3_stmt *statement = prepare(sql, arguments);
    if (!statement)
        return false;
    int rc = sqlite3_step(statement);
    // Any rows the statement yields are stepped past and dropped; only reaching SQLITE_DONE counts
    // as success.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

ResultSet Database::executeQuery(const QString &sql, const QVariantList &arguments)
{
    return ResultSet(prepare(sql, arguments));
}

bool Database::beginTransaction()
{
    // Exclusive takes the database's locks when the transaction begins, not at its first write.
    return executeUpdate(QStringLiteral("begin exclusive transaction"));
}

bool Database::commit()
{
    return executeUpdate(QStringLiteral("commit transaction"));
}

bool Database::rollback()
{
    return executeUpdate(QStringLiteral("rollback transaction"));
}

QString Database::lastErrorMessage() const
{
    if (!m_db)
        return m_openError;
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}
