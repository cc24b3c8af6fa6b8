/*
 * Builds the review dialog from a QML component under a given item and connects its finished(bool)
 * signal to a small QObject that holds the completion. That QObject is parented to the dialog
 * item, so deleting the item deletes it as well.
 */
#include "QXRateView.h"

#include "SettingsLog.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace
{

// Walks up from the item, then tries its window, and returns the first QML engine found; the
// result is null when neither has one.
QQmlEngine *engineFor(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (QQmlEngine *engine = qmlEngine(i))
            return engine;
    }
    if (QQuickWindow *window = item->window())
        return qmlEngine(window);
    return nullptr;
}

} // namespace

QXRateView::QXRateView(QQuickItem *item, std::function<void(bool)> completion)
    : QObject(item), m_item(item), m_completion(std::move(completion))
{
}

QQuickItem *QXRateView::showInView(QQuickItem *parentView,
    const QString &title,
    const QString &message,
    const QString &cancelTitle,
    const QString &okTitle,
    std::function<void(bool ok)> completionBlock)
{
    if (!parentView) {
        qCWarning(lcSettings, "no screen to show the review prompt on");
        return nullptr;
    }
    QQmlEngine *engine = engineFor(parentView);
    if (!engine) {
        qCWarning(lcSettings, "no QML engine to show the review prompt with");
        return nullptr;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Tivora/Settings/RateView.qml")));
    if (component.isError()) {
        qCWarning(lcSettings).noquote() << component.errorString();
        return nullptr;
    }
    QQmlContext *context = qmlContext(parentView);
    // beginCreate lets the item get its parent and initial properties before completeCreate(), so
    // its bindings and completion handlers already see the parent and texts.
    QObject *object = component.beginCreate(context ? context : engine->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    // C++ ownership keeps the JavaScript garbage collector from deleting the dialog; it is removed
    // only through deleteLater() in finished().
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParentItem(parentView);
    item->setParent(parentView);
    component.setInitialProperties(item,
        {
            {QStringLiteral("title"), title},
            {QStringLiteral("message"), message},
            {QStringLiteral("cancelTitle"), cancelTitle},
            {QStringLiteral("okTitle"), okTitle},
        });
    component.completeCreate();
    auto *view = new QXRateView(item, std::move(completionBlock));
    connect(item, SIGNAL(finished(bool)), view, SLOT(finished(bool)));
    item->forceActiveFocus();
    return item;
}

void QXRateView::finished(bool ok)
{
    // Once: the item goes, and with it this object.
    auto completion = std::exchange(m_completion, nullptr);
    if (m_item)
        m_item->deleteLater();
    if (completion)
        completion(ok);
}
