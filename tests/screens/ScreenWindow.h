#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

/// A screen's real QML file loaded into a window of its own, with its controller set, for tests that drive it
/// with mouse and key events on items found by objectName.
class ScreenWindow
{
public:
    explicit ScreenWindow(QSize size = QSize(390, 720))
    {
        // The modules' QML files are found through their qmldir files in the resources, as in the application.
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(size);
    }

    ~ScreenWindow()
    {
        // The screen goes before the engine and the window it lives in.
        screen.reset();
    }

    /// Creates the screen of `url` over `controller`, fills the window with it and shows the window. Returns
    /// an error text, empty on success.
    QString load(const QUrl &url, QObject *controller)
    {
        QQmlComponent component(&engine, url);
        if (!component.isReady())
            return component.errorString();
        QObject *object
            = component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(controller)}});
        screen.reset(qobject_cast<QQuickItem *>(object));
        if (!screen)
            return component.errorString().isEmpty() ? QStringLiteral("not an item") : component.errorString();
        screen->setParentItem(window.contentItem());
        screen->setSize(window.size());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return QStringLiteral("the window was never exposed");
        screen->forceActiveFocus();
        return {};
    }

    /// The item named `name` below the screen (delegates included), or null.
    [[nodiscard]] QQuickItem *item(const QString &name) const { return find(screen.get(), name); }

    /// The centre of `item` in window coordinates.
    [[nodiscard]] static QPoint centreOf(const QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    /// A tap in the middle of `item`.
    void click(const QQuickItem *item) { QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(item)); }

    /// Whether `item` and all its ancestors are visible.
    [[nodiscard]] static bool shown(const QQuickItem *item) { return item && item->isVisible(); }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> screen;

private:
    static QQuickItem *find(QQuickItem *parent, const QString &name)
    {
        if (!parent)
            return nullptr;
        if (parent->objectName() == name)
            return parent;
        const QList<QQuickItem *> children = parent->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
};
