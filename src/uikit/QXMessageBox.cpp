/*
 * Builds the wait overlay, toast and alert items from QML files over a caller's parent item and
 * runs their lifetimes. The wait overlay is a state machine (Hidden, FadingIn, Shown, FadingOut):
 * fadeScreenWait() moves it and screenWaitFadeFinished() advances it. Its callbacks queue in
 * m_pendingCallbacks until a fade-in ends, and runLater() defers those that must not run inside
 * the caller. A toast is one self-deleting animation group, and open alerts sit in m_alerts with
 * their close callbacks. QPointer fields and destroyed-signal handlers let any item disappear with
 * its parent without leaving stale state.
 */
#include "QXMessageBox.h"

#include "UiKitLog.h"

#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSequentialAnimationGroup>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace
{

const QString kModuleUrl = QStringLiteral("qrc:/Tivora/UiKit/");

// Walks up the parent items to the first one created by a QML engine, then tries the window and,
// for a QQuickView, its own engine; returns null when none of these has one.
QQmlEngine *engineFor(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (QQmlEngine *engine = qmlEngine(i))
            return engine;
    }
    if (QQuickWindow *window = item->window()) {
        if (QQmlEngine *engine = qmlEngine(window))
            return engine;
        if (auto *view = qobject_cast<QQuickView *>(window))
            return view->engine();
    }
    return nullptr;
}

} // namespace

QXMessageBox::QXMessageBox(QObject *parent) : QObject(parent) { }

QXMessageBox::~QXMessageBox()
{
    // Items left on screen would block their window forever once nobody can remove them. They go quietly:
    // disconnected first, so their destruction reaches no handler of this half-destroyed object.
    if (!QCoreApplication::instance())
        return;
    // QPointer::data() is null for items that are already gone; those are skipped below.
    std::vector<QQuickItem *> items {m_waitItem.data(), m_toastItem.data()};
    for (const OpenAlert &alert : m_alerts)
        items.push_back(alert.item.data());
    for (QQuickItem *item : items) {
        if (item) {
            item->disconnect(this);
            delete item;
        }
    }
}

QXMessageBox *QXMessageBox::share()
{
    // A function-local static, built on first call and destroyed at process exit, which is why the
    // destructor checks for the application object.
    static QXMessageBox instance(nullptr);
    return &instance;
}

QXMessageBox *QXMessageBox::create(QQmlEngine *, QJSEngine *)
{
    QXMessageBox *box = share();
    // Keeps the QML engine from trying to delete the static instance.
    QJSEngine::setObjectOwnership(box, QJSEngine::CppOwnership);
    return box;
}

QQuickItem *QXMessageBox::screenWaitItem() const
{
    return m_waitItem.data();
}

QQuickItem *QXMessageBox::toastItem() const
{
    return m_toastItem.data();
}

QQuickItem *QXMessageBox::createItem(QQuickItem *parentView, const QString &file, const QVariantMap &properties)
{
    if (!parentView) {
        qCWarning(lcUiKit) << "no parent item for" << file;
        return nullptr;
    }
    QQmlEngine *engine = engineFor(parentView);
    if (!engine) {
        qCWarning(lcUiKit) << "no QML engine for" << file << "over" << parentView;
        return nullptr;
    }
    // PreferSynchronous loads the qrc file at once, so the component is ready or in error before
    // beginCreate().
    QQmlComponent component(engine, QUrl(kModuleUrl + file), QQmlComponent::PreferSynchronous);
    if (component.isError()) {
        qCWarning(lcUiKit).noquote() << component.errorString();
        return nullptr;
    }
    QQmlContext *context = qmlContext(parentView);
    // Creating in the parent's context gives the item the same context properties; the root
    // context is the fallback.
    QObject *object = component.beginCreate(context ? context : engine->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(lcUiKit) << file << "is not an item";
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    // Parent before completion, so that anchors to the parent resolve while the item is being built.
    item->setParentItem(parentView);
    // The QObject parent makes the item die with parentView, which is what fires the destroyed
    // handlers below.
    item->setParent(parentView);
    // Initial properties go in between beginCreate() and completeCreate(), so bindings and
    // completion handlers already see them.
    component.setInitialProperties(item, properties);
    component.completeCreate();
    return item;
}

// ---- wait overlay -------------------------------------------------------------------------------------------

bool QXMessageBox::showScreenWaitInParentView(
    QQuickItem *parentView, std::function<void()> callback, const QString &text)
{
    // A null callback becomes a no-op, so every later path can call or queue it without a check.
    if (!callback)
        callback = [] {};
    switch (m_waitState) {
    case ScreenWaitState::Hidden: {
        QQuickItem *item = createItem(parentView, QStringLiteral("ScreenWait.qml"), {{QStringLiteral("text"), text}});
        if (!item) {
            // Even a failed show runs the callback, deferred.
            runLater(std::move(callback));
            return false;
        }
        m_waitItem = item;
        connect(item, &QObject::destroyed, this, &QXMessageBox::screenWaitItemDestroyed);
        item->setOpacity(0);
        // Focus on the overlay keeps key presses from reaching the items beneath it.
        item->forceActiveFocus();
        m_pendingCallbacks.push_back(std::move(callback));
        m_dismissAfterFadeIn = false;
        // The fade starts before the state is announced, so that a listener that shows or dismisses again
        // finds the two in step.
        fadeScreenWait(1);
        setWaitState(ScreenWaitState::FadingIn);
        return true;
    }
    case ScreenWaitState::FadingIn:
        // Only the text changes; the callback joins those that run when the running fade-in ends.
        m_waitItem->setProperty("text", text);
        m_pendingCallbacks.push_back(std::move(callback));
        return true;
    case ScreenWaitState::Shown:
        m_waitItem->setProperty("text", text);
        // The overlay is already up: the callback is deferred so it never runs inside this call.
        runLater(std::move(callback));
        return true;
    case ScreenWaitState::FadingOut:
        m_waitItem->setProperty("text", text);
        m_pendingCallbacks.push_back(std::move(callback));
        m_dismissAfterFadeIn = false;
        // The new fade replaces the fade-out and starts from the current opacity.
        fadeScreenWait(1);
        setWaitState(ScreenWaitState::FadingIn);
        return true;
    }
    return false;
}

bool QXMessageBox::showScreenWaitInParentView(QQuickItem *parentView, const QJSValue &callback, const QString &text)
{
    return showScreenWaitInParentView(parentView, wrapJs(callback), text);
}

void QXMessageBox::dismissScreenWait()
{
    switch (m_waitState) {
    case ScreenWaitState::Hidden:
    case ScreenWaitState::FadingOut:
        return;
    case ScreenWaitState::FadingIn:
        // screenWaitFadeFinished() acts on this flag only after the fade-in's callbacks have run.
        m_dismissAfterFadeIn = true;
        return;
    case ScreenWaitState::Shown:
        fadeScreenWait(0);
        setWaitState(ScreenWaitState::FadingOut);
        return;
    }
}

void QXMessageBox::setWaitState(ScreenWaitState state)
{
    // A repeated state emits nothing, so listeners see each transition once.
    if (m_waitState == state)
        return;
    m_waitState = state;
    emit screenWaitStateChanged();
}

void QXMessageBox::fadeScreenWait(qreal to)
{
    if (m_waitFade) {
        // Disconnected first, so nothing from the old fade reaches this object after it is
        // replaced.
        m_waitFade->disconnect(this);
        m_waitFade->stop(); // deletes it
    }
    auto *fade = new QPropertyAnimation(m_waitItem.data(), "opacity", this);
    // A fade turned back halfway takes only the time that is left of it.
    const qreal distance = std::abs(to - m_waitItem->opacity());
    // Turning back at opacity 0.4 toward 1 takes 0.6 × 300 = 180 ms. The 1 ms floor keeps a zero
    // distance from making a zero-length fade.
    fade->setDuration(std::max(1, static_cast<int>(std::lround(kScreenWaitFadeMs * distance))));
    fade->setStartValue(m_waitItem->opacity());
    fade->setEndValue(to);
    connect(fade, &QAbstractAnimation::finished, this, &QXMessageBox::screenWaitFadeFinished);
    m_waitFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void QXMessageBox::screenWaitFadeFinished()
{
    if (m_waitState == ScreenWaitState::FadingIn) {
        // The state is Shown before the callbacks run, so a show from inside one takes the Shown
        // path and is deferred.
        setWaitState(ScreenWaitState::Shown);
        emit screenWaitShown();
        runPendingCallbacks();
        if (m_dismissAfterFadeIn) {
            m_dismissAfterFadeIn = false;
            // The state is now Shown, so this starts the fade-out.
            dismissScreenWait();
        }
    } else if (m_waitState == ScreenWaitState::FadingOut) {
        if (QQuickItem *item = m_waitItem.data()) {
            // Disconnected before deletion, so the destroyed signal cannot reach
            // screenWaitItemDestroyed() and emit a second screenWaitDismissed().
            item->disconnect(this);
            item->setVisible(false);
            // Taking it off its parent item removes it from the scene at once; deleteLater() frees
            // it on a later turn.
            item->setParentItem(nullptr);
            item->deleteLater();
        }
        m_waitItem.clear();
        setWaitState(ScreenWaitState::Hidden);
        emit screenWaitDismissed();
    }
}

void QXMessageBox::screenWaitItemDestroyed()
{
    // The parent went away under the overlay. The work behind it must still happen.
    if (m_waitFade) {
        m_waitFade->disconnect(this);
        m_waitFade->stop();
    }
    // The moved-from vector is left valid but unspecified, hence the clear() that follows.
    auto pending = std::move(m_pendingCallbacks);
    m_pendingCallbacks.clear();
    for (auto &callback : pending)
        runLater(std::move(callback));
    m_dismissAfterFadeIn = false;
    setWaitState(ScreenWaitState::Hidden);
    emit screenWaitDismissed();
}

void QXMessageBox::runPendingCallbacks()
{
    // A callback may show or dismiss again: take the list first.
    auto pending = std::move(m_pendingCallbacks);
    m_pendingCallbacks.clear();
    for (auto &callback : pending)
        callback();
}

void QXMessageBox::runLater(std::function<void()> callback)
{
    // With this object as context, a callback still queued when the box is destroyed is dropped.
    QTimer::singleShot(0, this, std::move(callback));
}

std::function<void()> QXMessageBox::wrapJs(const QJSValue &function)
{
    if (!function.isCallable())
        return [] {};
    return [function]() mutable {
        const QJSValue result = function.call();
        // A thrown JavaScript exception comes back as an error value; it is logged, not
        // propagated.
        if (result.isError())
            qCWarning(lcUiKit).noquote() << "message box callback failed:" << result.toString();
    };
}

// ---- toast --------------------------------------------------------------------------------------------------

bool QXMessageBox::showToast(QQuickItem *parentView, const QString &text, int durationMs)
{
    // The old group is stopped, which deletes it, and its item is deleted just below, so at most
    // one toast exists.
    if (m_toastAnimation) {
        m_toastAnimation->disconnect(this);
        m_toastAnimation->stop();
    }
    delete m_toastItem.data();

    QQuickItem *item = createItem(parentView, QStringLiteral("Toast.qml"), {{QStringLiteral("text"), text}});
    if (!item)
        return false;
    m_toastItem = item;
    item->setOpacity(0);

    auto *group = new QSequentialAnimationGroup(this);
    auto *fadeIn = new QPropertyAnimation(item, "opacity", group);
    fadeIn->setDuration(kToastFadeMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    group->addAnimation(fadeIn);
    // A non-positive duration falls back to 2000 ms; with both fades the toast lasts 200 + 2000 +
    // 200 = 2400 ms.
    group->addPause(durationMs > 0 ? durationMs : kToastDefaultMs);
    auto *fadeOut = new QPropertyAnimation(item, "opacity", group);
    fadeOut->setDuration(kToastFadeMs);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
    group->addAnimation(fadeOut);
    connect(group, &QAbstractAnimation::finished, this, [this, item] {
        // Clears the pointer only while it still names this toast.
        if (m_toastItem == item) {
            m_toastItem.clear();
            item->setVisible(false);
            item->deleteLater();
        }
        emit toastFinished();
    });
    // A toast whose screen goes away just ends.
    connect(item, &QObject::destroyed, group, [group] {
        // Disconnecting first keeps toastFinished from being emitted for a toast whose screen went
        // away.
        group->disconnect();
        group->stop();
    });
    m_toastAnimation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

// ---- alert --------------------------------------------------------------------------------------------------

bool QXMessageBox::showAlert(QQuickItem *parentView,
    const QString &title,
    const QString &message,
    const QString &buttonTitle,
    std::function<void()> closed)
{
    QQuickItem *item = createItem(parentView,
        QStringLiteral("Alert.qml"),
        {{QStringLiteral("title"), title},
            {QStringLiteral("message"), message},
            {QStringLiteral("buttonTitle"), buttonTitle}});
    if (!item)
        return false;
    m_alerts.push_back({item, std::move(closed)});
    // A string-based connect, because buttonClicked() is declared in the QML file and unknown to
    // C++ at compile time.
    connect(item, SIGNAL(buttonClicked()), this, SLOT(alertButtonClicked()));
    // Closed with its screen: the caller still hears that it is gone.
    connect(item, &QObject::destroyed, this, [this, item] { closeAlert(item, true); });
    item->forceActiveFocus();
    return true;
}

bool QXMessageBox::showAlert(QQuickItem *parentView,
    const QString &title,
    const QString &message,
    const QString &buttonTitle,
    const QJSValue &closed)
{
    return showAlert(parentView, title, message, buttonTitle, wrapJs(closed));
}

void QXMessageBox::alertButtonClicked()
{
    // sender() is the alert item that emitted buttonClicked().
    closeAlert(qobject_cast<QQuickItem *>(sender()), false);
}

void QXMessageBox::closeAlert(QQuickItem *alert, bool destroyed)
{
    // A destroyed item's entry already holds a null pointer: match that one.
    const auto it = std::find_if(m_alerts.begin(), m_alerts.end(), [alert, destroyed](const OpenAlert &open) {
        return destroyed ? open.item.isNull() : open.item.data() == alert;
    });
    if (it == m_alerts.end())
        return;
    std::function<void()> closed = std::move(it->closed);
    QQuickItem *item = it->item.data();
    // Erased before the callback runs, so a callback that opens another alert cannot invalidate
    // this iterator or find the closed entry again.
    m_alerts.erase(it);
    if (item) {
        // Disconnected so that the later destruction does not call closeAlert() a second time.
        item->disconnect(this);
        item->setVisible(false);
        item->deleteLater();
    }
    if (destroyed) {
        // Not from inside the destruction of the screen that held the alert.
        runLater([this, closed = std::move(closed)] {
            if (closed)
                closed();
            emit alertClosed();
        });
        return;
    }
    // On the button path, the callback runs within the click handling, after the item has been
    // hidden.
    if (closed)
        closed();
    emit alertClosed();
}
