/*
 * Wraps an INI-format QSettings file. The typed getters convert the stored variant and fall back
 * when the key is absent. Each write or removal is synced at once.
 */
#include "QXUserDefaults.h"

#include "StoreLog.h"

QXUserDefaults::QXUserDefaults(const QString &filePath) : m_settings(filePath, QSettings::IniFormat) { }

QVariant QXUserDefaults::valueForKey(const QString &key, const QVariant &fallback) const
{
    return m_settings.value(key, fallback);
}

bool QXUserDefaults::boolForKey(const QString &key, bool fallback) const
{
    return m_settings.value(key, fallback).toBool();
}

QString QXUserDefaults::stringForKey(const QString &key, const QString &fallback) const
{
    return m_settings.value(key, fallback).toString();
}

qint64 QXUserDefaults::longLongForKey(const QString &key, qint64 fallback) const
{
    return m_settings.value(key, fallback).toLongLong();
}

bool QXUserDefaults::containsKey(const QString &key) const
{
    return m_settings.contains(key);
}

void QXUserDefaults::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    // sync() writes now and refreshes status(), so a failed write is logged here. The setter still
    // returns normally.
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        qCWarning(lcStore, "user defaults write error:%s", qUtf8Printable(m_settings.fileName()));
}

void QXUserDefaults::removeKey(const QString &key)
{
    m_settings.remove(key);
    m_settings.sync();
}
