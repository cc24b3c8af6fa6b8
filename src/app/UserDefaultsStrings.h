#pragma once

#include "QXStringDefaults.h"
#include "QXUserDefaults.h"

/// The application's user defaults as the text store the language helper reads and writes.
class UserDefaultsStrings final : public QXStringDefaults
{
public:
    explicit UserDefaultsStrings(QXUserDefaults &defaults) : m_defaults(defaults) { }

    QString stringForKey(const QString &key) const override { return m_defaults.stringForKey(key); }
    void setStringForKey(const QString &key, const QString &value) override { m_defaults.setValue(key, value); }

private:
    QXUserDefaults &m_defaults;
};
