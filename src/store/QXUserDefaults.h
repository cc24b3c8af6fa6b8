#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

/// The per-application key/value store that lives beside the database, not in it. Every write reaches the
/// disk before the setter returns.
class QXUserDefaults
{
public:
    /// `filePath` is the settings file, normally "defaults.ini" in the data directory.
    explicit QXUserDefaults(const QString &filePath);

    [[nodiscard]] QVariant valueForKey(const QString &key, const QVariant &fallback = {}) const;
    [[nodiscard]] bool boolForKey(const QString &key, bool fallback = false) const;
    [[nodiscard]] QString stringForKey(const QString &key, const QString &fallback = {}) const;
    [[nodiscard]] qint64 longLongForKey(const QString &key, qint64 fallback = 0) const;
    [[nodiscard]] bool containsKey(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void removeKey(const QString &key);

private:
    mutable QSettings m_settings;
};
