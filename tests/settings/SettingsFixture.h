#pragma once

#include "QXLanguageHelper.h"
#include "QXLinkOpener.h"
#include "QXStringDefaults.h"

#include "../store/StoreFixture.h"

#include <QHash>
#include <QList>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <QtQuickTest/quicktest.h>

#include <memory>

/// Records the links the screens open. Every scheme can be opened unless listed in `unavailableSchemes`;
/// `openFails` makes every open fail (a handler that is listed but does not start).
class RecordingLinkOpener : public QXLinkOpener
{
public:
    QStringList unavailableSchemes;
    QStringList failingUrls; ///< these (as text, without query) fail to open
    bool openFails = false;
    QList<QUrl> opened;

    bool canOpenUrl(const QUrl &url) const override { return !unavailableSchemes.contains(url.scheme()); }
    bool openUrl(const QUrl &url) override
    {
        if (openFails || !canOpenUrl(url) || failingUrls.contains(url.toString()))
            return false;
        opened.append(url);
        return true;
    }
};

/// The language helper's stored folder, in memory.
class MemoryStringDefaults : public QXStringDefaults
{
public:
    QString stringForKey(const QString &key) const override { return m_values.value(key); }
    void setStringForKey(const QString &key, const QString &value) override { m_values.insert(key, value); }

private:
    QHash<QString, QString> m_values;
};

/// The process-wide language helper the QML texts read: one per test binary, as in the application.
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

/// A phone-sized window showing one screen of a QML module, created with its controller.
class ScreenHost
{
public:
    ScreenHost(const QString &url, QObject *controller, QSize size = {390, 844})
    {
        // The modules' qmldir files sit in the resources, where the engine does not look by itself.
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(size);
        QQmlComponent component(&engine, QUrl(url));
        if (!component.isReady()) {
            error = component.errorString();
            return;
        }
        QObject *object = component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(controller)}}, engine.rootContext());
        screen.reset(qobject_cast<QQuickItem *>(object));
        if (!screen) {
            error = component.errorString();
            delete object;
            return;
        }
        // In the window's object tree too, so that findChild() reaches it.
        screen->setParentItem(window.contentItem());
        screen->setParent(window.contentItem());
        screen->setSize(window.size());
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    ~ScreenHost() { screen.reset(); }

    /// The item named `objectName` anywhere in the window's item tree (list delegates have no object parent,
    /// so findChild() does not reach them); null when there is none.
    QQuickItem *find(const QString &objectName) const { return findItem(window.contentItem(), objectName); }

    static QQuickItem *findItem(QQuickItem *item, const QString &objectName)
    {
        if (item->objectName() == objectName)
            return item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = findItem(child, objectName))
                return found;
        }
        return nullptr;
    }

    /// A click in the middle of `item`, as a finger would tap it. Fails the test when there is no item.
    void tap(QQuickItem *item)
    {
        if (!item) {
            QFAIL("no item to tap");
            return;
        }
        // Positioners and lists place their children when the window is polished: tap where the item will be.
        QQuickTest::qWaitForPolish(&window);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> screen;
    QString error;
    bool exposed = false;
};
