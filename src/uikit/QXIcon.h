#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// The interface's line icons (settings, refresh, add, sort, done, chart, drag handle, keyboard, hide,
/// backspace, back, delete), tinted in any colour.
///
/// Each icon is a 24 × 24 SVG in the resources (":/icons/<name>.svg") drawn with "currentColor"; the "icon"
/// image provider renders it in the colour of the URL at the size the Image asks for, so an icon stays sharp
/// at every scale and follows the theme colour without an effect pass.
class QXIcon : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// The image provider id under which tinted icons are served.
    static constexpr auto kProviderId = "icon";

    /// No default argument: a default-constructible type would make QML 6.4 bypass create().
    explicit QXIcon(QObject *parent);

    /// QML's factory: also installs the icon provider in the engine, once.
    static QXIcon *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    /// Installs the icon image provider in `engine` unless one is there already.
    static void registerImageProvider(QQmlEngine *engine);

    /// Whether the resources hold an icon of that name.
    [[nodiscard]] static bool hasIcon(const QString &name);
    /// "image://icon/<name>/<rrggbbaa>": the icon in `color`.
    [[nodiscard]] static QUrl url(const QString &name, const QColor &color);
    /// The icon drawn in `color`, `width` × `height` pixels; a null image for an unknown name.
    [[nodiscard]] static QImage render(const QString &name, const QColor &color, int width, int height);

    /// QML's access to url().
    Q_INVOKABLE [[nodiscard]] QUrl source(const QString &name, const QColor &color) const { return url(name, color); }
};
