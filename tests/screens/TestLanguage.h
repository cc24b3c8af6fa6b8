#pragma once

#include "QXLanguageHelper.h"
#include "QXStringDefaults.h"

#include <QHash>

/// The language helper's stored folder, in memory.
class MemoryStringDefaults : public QXStringDefaults
{
public:
    QString stringForKey(const QString &key) const override { return m_values.value(key); }
    void setStringForKey(const QString &key, const QString &value) override { m_values.insert(key, value); }

private:
    QHash<QString, QString> m_values;
};

/// The process-wide language helper the screens' texts read: one per test binary, as in the application. It
/// starts in English; a test that loads another language loads English again before it ends or in init().
inline QXLanguageHelper &sharedLanguageHelper()
{
    static MemoryStringDefaults defaults;
    static QXLanguageHelper helper(defaults, {QStringLiteral("en-US")});
    if (QXLanguageHelper::share() != &helper) {
        helper.initLanguageList(QXLanguageHelper::kLanguageList);
        helper.loadLanguage(QStringLiteral("en"));
        QXLanguageHelper::setShare(&helper);
    }
    return helper;
}
