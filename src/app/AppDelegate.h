#pragma once

#include "AppConfig.h"
#include "QXCellHelper.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>

#include <functional>
#include <memory>

class AppServices;
class QQmlApplicationEngine;
class QQuickItem;
class ScreenFactory;

/// The application delegate of the window: starts the services in their order, registers the screens, loads
/// the window, and answers the application's activation.
///
/// Start-up: the services open the database, load the profile, choose the language and fill the main screen's
/// state; then the window is loaded and shown. Only what the first frame needs runs before it: the database's
/// key derivation, the profile, the list and the QML of the main screen. Once the first frame is on screen the
/// network watcher starts and the main screen "appears": the keyboard rises and an old database is upgraded
/// under the wait overlay.
///
/// Activation: each time the application becomes active a rate refresh is scheduled 3 seconds later (a pending
/// one is replaced, so quick switches start one refresh). An activation after the application was in the
/// background (hidden, suspended or its window minimised) is a return to the foreground, announced by
/// returnedToForeground(); on a desktop, focus moving between windows is not.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(const AppConfig &config, QObject *parent = nullptr);
    ~AppDelegate() override;

    /// Work done after the services started and before the main screen's state is filled (screenshots
    /// prepare their data here).
    void setBeforeLayout(std::function<void(AppServices &)> beforeLayout) { m_beforeLayout = std::move(beforeLayout); }
    /// Whether activation schedules refreshes (on by default).
    void setRefreshOnActivation(bool refresh) { m_refreshOnActivation = refresh; }
    /// Whether the network watcher starts after the first frame (on by default; tests install their own).
    void setWatchNetwork(bool watch) { m_watchNetwork = watch; }
    /// Whether the platform's application state drives applicationDidBecomeActive() (on by default; tests call it
    /// themselves).
    void setFollowApplicationState(bool follow) { m_followApplicationState = follow; }
    /// The window's first size; by default phone-shaped, fitted to the screen.
    void setInitialSize(QSize size) { m_initialSize = size; }

    /// Starts the services, loads the window and shows it. False (with a log line) when the window cannot be
    /// loaded.
    bool start();

    [[nodiscard]] AppServices &services() const { return *m_services; }
    [[nodiscard]] ScreenFactory &screens() const { return *m_screens; }
    [[nodiscard]] QQmlApplicationEngine &engine() const { return *m_engine; }
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    /// The main screen's root item.
    [[nodiscard]] QQuickItem *mainScreen() const;
    /// True once the first frame is on screen and the main screen has appeared.
    [[nodiscard]] bool appeared() const { return m_appeared; }

    /// The application became active.
    void applicationDidBecomeActive();
    /// The application went to the background: the next activation is a return to the foreground.
    void applicationDidEnterBackground();

    /// The appearance from the configuration text ("light", "dark", "system"); System for anything else.
    [[nodiscard]] static QXCellHelper::Appearance appearanceFromText(const QString &text);

signals:
    /// The first frame of the main screen is on screen (before the work that waits for it).
    void firstFrameShown();
    /// The first frame is on screen and the main screen has appeared.
    void mainScreenAppeared();
    /// The application came back to the foreground (not sent for the launch itself).
    void returnedToForeground();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void firstFrameSwapped();

    AppConfig m_config;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<ScreenFactory> m_screens;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<QObject> m_root;
    QPointer<QQuickWindow> m_window;
    std::function<void(AppServices &)> m_beforeLayout;
    QSize m_initialSize;
    bool m_refreshOnActivation = true;
    bool m_watchNetwork = true;
    bool m_followApplicationState = true;
    bool m_appeared = false;
    int m_activations = 0;
    bool m_inBackground = false;
};
