#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

class QJSEngine;
class QPropertyAnimation;
class QQmlEngine;

class QSequentialAnimationGroup;

/// The toolkit's message boxes: the full-screen wait overlay, the toast and the one-button alert.
///
/// Each is a QML item (ScreenWait.qml, Toast.qml, Alert.qml in Tivora.UiKit) laid over a parent item that the
/// caller names, usually the window's root item. This object creates the items, runs their fades and decides
/// when callbacks run; the QML only lays them out.
///
/// Wait overlay: showScreenWaitInParentView() covers the parent, blocks its input, fades in over 0.3 s and then
/// runs the callback on the GUI thread; dismissScreenWait() fades it out over 0.3 s and removes it. Every
/// callback runs exactly once and never inside the call that passed it:
///  - a show while the overlay fades in adds its callback to those that run when the fade-in ends;
///  - a show while it is up runs its callback on the next turn of the event loop;
///  - a show while it fades out turns it back, and the callback runs once it is fully in again;
///  - a dismiss while it fades in takes effect after the fade-in and its callbacks;
///  - if the parent item goes away first, the pending callbacks still run, on the next turn of the event loop.
/// Destroying this object removes its items at once and drops callbacks that have not run (the shared instance
/// lives as long as the process).
class QXMessageBox : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ScreenWaitState screenWaitState READ screenWaitState NOTIFY screenWaitStateChanged)

public:
    enum class ScreenWaitState { Hidden, FadingIn, Shown, FadingOut };
    Q_ENUM(ScreenWaitState)

    static constexpr int kScreenWaitFadeMs = 300;
    static constexpr int kToastFadeMs = 200;
    static constexpr int kToastDefaultMs = 2000;

    /// No default argument: a default-constructible type would make QML 6.4 bypass create().
    explicit QXMessageBox(QObject *parent);
    ~QXMessageBox() override;

    /// The process-wide instance that QML's singleton hands out.
    static QXMessageBox *share();
    /// QML's factory: the shared instance, kept in C++ ownership.
    static QXMessageBox *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Shows the wait overlay over `parentView` with an optional `text` under the spinner. Returns false (and logs)
    /// when no overlay can be made, for instance when `parentView` is null or has no QML engine; the callback
    /// then still runs, on the next turn of the event loop, so work queued behind the overlay is never lost.
    bool showScreenWaitInParentView(
        QQuickItem *parentView, std::function<void()> callback, const QString &text = QString());
    /// The same for QML: `callback` is a JavaScript function (or undefined).
    Q_INVOKABLE bool showScreenWaitInParentView(
        QQuickItem *parentView, const QJSValue &callback, const QString &text = QString());
    /// Fades the wait overlay out and removes it. Nothing happens when none is shown.
    Q_INVOKABLE void dismissScreenWait();

    /// Shows `text` in a toast near the bottom of `parentView` for `durationMs`, with short fades; input goes
    /// through to the screen. A new toast replaces the one on screen.
    Q_INVOKABLE bool showToast(QQuickItem *parentView, const QString &text, int durationMs = kToastDefaultMs);

    /// Shows a modal alert with a title, a message and one button over `parentView`. The button (or Return,
    /// Enter, Escape and Back) closes it; `closed` runs after it has been removed.
    bool showAlert(QQuickItem *parentView,
        const QString &title,
        const QString &message,
        const QString &buttonTitle,
        std::function<void()> closed = {});
    /// The same for QML: `closed` is a JavaScript function (or undefined).
    Q_INVOKABLE bool showAlert(QQuickItem *parentView,
        const QString &title,
        const QString &message,
        const QString &buttonTitle,
        const QJSValue &closed);

    [[nodiscard]] ScreenWaitState screenWaitState() const { return m_waitState; }
    /// The items on screen, for tests; null when none is shown.
    [[nodiscard]] QQuickItem *screenWaitItem() const;
    [[nodiscard]] QQuickItem *toastItem() const;

signals:
    void screenWaitStateChanged();
    /// The overlay finished fading in (before its callbacks run).
    void screenWaitShown();
    /// The overlay finished fading out and is gone.
    void screenWaitDismissed();
    /// A toast finished and is gone (not emitted for one that a newer toast replaced).
    void toastFinished();
    /// An alert closed; its callback has run.
    void alertClosed();

private:
    QQuickItem *createItem(QQuickItem *parentView, const QString &file, const QVariantMap &properties);
    void setWaitState(ScreenWaitState state);
    void fadeScreenWait(qreal to);
    void screenWaitFadeFinished();
    void screenWaitItemDestroyed();
    void runPendingCallbacks();
    void runLater(std::function<void()> callback);
    void closeAlert(QQuickItem *alert, bool destroyed);
    static std::function<void()> wrapJs(const QJSValue &function);

private slots:
    void alertButtonClicked();

private:
    ScreenWaitState m_waitState = ScreenWaitState::Hidden;
    QPointer<QQuickItem> m_waitItem;
    QPointer<QPropertyAnimation> m_waitFade;
    std::vector<std::function<void()>> m_pendingCallbacks;
    bool m_dismissAfterFadeIn = false;

    QPointer<QQuickItem> m_toastItem;
    QPointer<QSequentialAnimationGroup> m_toastAnimation;

    struct OpenAlert {
        QPointer<QQuickItem> item;
        std::function<void()> closed;
    };
    std::vector<OpenAlert> m_alerts;
};
