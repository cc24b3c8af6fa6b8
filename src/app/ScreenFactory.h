#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;
#include "QXMainHelper.h"

/// The application's screens as QML sees them (the singleton `App` of Tivora.App): where each screen's QML
/// lives and how its controller is made with its dependencies. Main.qml answers the navigation signals of the
/// controllers through it.
///
/// Each screen module registers its screens here at start-up (AppScreens.cpp): a name, the URL of its
/// `<Name>Screen.qml` and a factory for its controller. A controller created here belongs to C++ and is handed
/// to its screen with adopt(), which makes the screen item its parent, so it is destroyed with the screen.
/// Actions are named operations without a screen of their own (opening a link, for instance).
class ScreenFactory : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    /// The main screen's controller.
    Q_PROPERTY(QXMainHelper *mainController READ mainController CONSTANT)

public:
    using ControllerFactory = std::function<QObject *(const QVariantMap &arguments)>;
    using Action = std::function<void(const QVariantMap &arguments)>;

    /// No default argument: a default-constructible type would make QML 6.4 bypass create().
    explicit ScreenFactory(QXMainHelper *mainController, QObject *parent);
    ~ScreenFactory() override;

    /// The instance the application built; null before.
    static ScreenFactory *share();
    /// QML's factory: the shared instance, kept in C++ ownership.
    static ScreenFactory *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    [[nodiscard]] QXMainHelper *mainController() const { return m_mainController; }

    void registerScreen(const QString &name, const QUrl &url, ControllerFactory factory);
    void registerAction(const QString &name, Action action);

    Q_INVOKABLE [[nodiscard]] bool hasScreen(const QString &name) const;
    Q_INVOKABLE [[nodiscard]] QUrl screenUrl(const QString &name) const;
    [[nodiscard]] QStringList screenNames() const { return m_screens.keys(); }
    /// A new controller for the screen `name`, or null when no such screen is registered or its factory fails.
    Q_INVOKABLE QObject *createController(const QString &name, const QVariantMap &arguments = {});
    /// Makes `screen` the owner of `controller`: the controller goes when the screen goes.
    Q_INVOKABLE void adopt(QObject *controller, QObject *screen);
    /// Deletes a controller whose screen could not be made.
    Q_INVOKABLE void discard(QObject *controller);
    /// Runs the action `name`; false when there is none.
    Q_INVOKABLE bool perform(const QString &name, const QVariantMap &arguments = {});

    // The controllers of the screens the main screen and the settings open.
    Q_INVOKABLE QObject *createAddCurrencyController() { return createController(QStringLiteral("addCurrency")); }
    Q_INVOKABLE QObject *createChartController(const QString &code)
    {
        return createController(QStringLiteral("chart"), {{QStringLiteral("code"), code}});
    }
    Q_INVOKABLE QObject *createSettingsController() { return createController(QStringLiteral("settings")); }
    Q_INVOKABLE QObject *createAboutController() { return createController(QStringLiteral("about")); }

signals:
    /// A screen was put on screen with its controller (Main.qml reports it).
    void screenOpened(const QString &name, QObject *controller);

public:
    /// Main.qml's report of a screen put on screen.
    Q_INVOKABLE void reportScreenOpened(const QString &name, QObject *controller)
    {
        emit screenOpened(name, controller);
    }

private:
    struct Screen {
        QUrl url;
        ControllerFactory factory;
    };

    QXMainHelper *m_mainController;
    QHash<QString, Screen> m_screens;
    QHash<QString, Action> m_actions;
};
