#pragma once

#include "QmlWarnings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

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

    ScreenWindow(const ScreenWindow &) = delete;
    ScreenWindow &operator=(const ScreenWindow &) = delete;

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
        if (!screen) {
            delete object;
            return component.errorString().isEmpty() ? QStringLiteral("not an item") : component.errorString();
        }
        screen->setParentItem(window.contentItem());
        screen->setSize(window.size());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return QStringLiteral("the window was never exposed");
        screen->forceActiveFocus();
        return {};
    }

    /// The item named `name` anywhere in the window (the screen with its list delegates, and the sheets and
    /// alerts shown over it), or null.
    [[nodiscard]] QQuickItem *item(const QString &name) const { return find(window.contentItem(), name); }

    /// The centre of `item` in window coordinates.
    [[nodiscard]] static QPoint centreOf(const QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    /// A tap in the middle of `item`, where it will be once positioners and lists have placed it. Fails the
    /// test when there is no item.
    void click(const QQuickItem *item)
    {
        if (!item) {
            QFAIL("no item to tap");
            return;
        }
        QQuickTest::qWaitForPolish(&window);
        QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(item));
    }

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
