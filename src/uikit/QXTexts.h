#pragma once

#include <QObject>
#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QXLanguageHelper;

/// The interface texts for QML, in the current language. `t` maps every key of the table to its text, so a
/// binding such as `text: Texts.t.Settings` or `Texts.t["CurrencyFullName_" + code]` follows a language
/// change by itself. format() fills the "%@" and "%d" placeholders of a format text in order.
class QXTexts : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON
    Q_PROPERTY(QQmlPropertyMap *t READ texts CONSTANT)
    Q_PROPERTY(QString folder READ folder NOTIFY languageChanged)

public:
    /// No default argument: a default-constructible type would make QML 6.4 bypass create().
    QXTexts(QXLanguageHelper *languageHelper, QObject *parent);

    /// The instance QML hands out, over the process's language helper (QXLanguageHelper::share()).
    static QXTexts *share();
    static QXTexts *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    [[nodiscard]] QQmlPropertyMap *texts() const { return m_texts; }
    [[nodiscard]] QString folder() const;

    /// The text of `key`, or the key itself when the table lacks it.
    Q_INVOKABLE [[nodiscard]] QString get(const QString &key) const;
    /// `pattern` with each "%@" or "%d" replaced by the next of `arguments`.
    Q_INVOKABLE [[nodiscard]] static QString format(const QString &pattern, const QVariantList &arguments);

signals:
    void languageChanged();

private:
    void reload();

    QXLanguageHelper *m_languageHelper;
    QQmlPropertyMap *m_texts;
};
