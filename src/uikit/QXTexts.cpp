/*
 * Fills a QQmlPropertyMap with every text of the language helper's table and refills it on each
 * language change, so QML bindings on its properties follow by themselves. share() lazily creates
 * one process-wide instance. create() hands that instance to QML under C++ ownership. Without a
 * helper the map stays empty, get returns the key itself and folder is empty.
 */
#include "QXTexts.h"

#include "QXLanguageHelper.h"

#include <QQmlEngine>

QXTexts::QXTexts(QXLanguageHelper *languageHelper, QObject *parent)
    : QObject(parent), m_languageHelper(languageHelper), m_texts(new QQmlPropertyMap(this))
{
    // The map is filled once here, then again on every language change.
    if (m_languageHelper)
        connect(m_languageHelper, &QXLanguageHelper::languageChanged, this, &QXTexts::reload);
    reload();
}

QXTexts *QXTexts::share()
{
    // This function-local static is built on the first call and has no parent.
    static QXTexts *instance = new QXTexts(QXLanguageHelper::share(), nullptr);
    return instance;
}

QXTexts *QXTexts::create(QQmlEngine *, QJSEngine *)
{
    QXTexts *instance = share();
    // C++ ownership keeps the QML engine from deleting the shared instance that share() keeps
    // handing out.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QString QXTexts::folder() const
{
    return m_languageHelper ? m_languageHelper->currentFolder() : QString();
}

QString QXTexts::get(const QString &key) const
{
    return m_languageHelper ? m_languageHelper->get(key) : key;
}

void QXTexts::reload()
{
    if (!m_languageHelper)
        return;
    const QHash<QString, QString> table = m_languageHelper->table();
    QVariantHash values;
    values.reserve(table.size() + m_texts->count());
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        values.insert(it.key(), it.value());
    // Keys the new table lacks show themselves, as every missing key does.
    for (const QString &key : m_texts->keys()) {
        if (!table.contains(key))
            values.insert(key, key);
    }
    // One insertion of the whole table: the map builds its property list once instead of once per key.
    m_texts->insert(values);
    // Emitted only after the map holds the new texts. It is also the folder property's change
    // signal.
    emit languageChanged();
}

QString QXTexts::format(const QString &pattern, const QVariantList &arguments)
{
    QString result;
    result.reserve(pattern.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Only "%@" and "%d" are placeholders. For example, format("%@ is %d%", {"A", 5}) gives "A
        // is 5%": the trailing '%' has no next character and is kept as text.
        if (pattern.at(i) == u'%' && i + 1 < pattern.size()
            && (pattern.at(i + 1) == u'@' || pattern.at(i + 1) == u'd')) {
            // Placeholders beyond the supplied arguments produce nothing, and extra arguments are
            // ignored.
            if (next < arguments.size())
                result += arguments.at(next).toString();
            ++next;
            // Skips the placeholder's second character.
            ++i;
            continue;
        }
        result += pattern.at(i);
    }
    return result;
}
