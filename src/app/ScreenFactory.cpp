/*
 * Keeps two name-keyed tables, one of screens (QML URL plus controller factory) and one of
 * actions, and shares the first instance built with QML through create(). Start-up code fills the
 * tables with registerScreen() and registerAction(). QML then checks hasScreen() and screenUrl(),
 * calls createController(), and passes the result to adopt() once the screen item exists, or to
 * discard() when it does not. Both the factory and each controller it makes are marked as
 * C++-owned, so the JavaScript engine never deletes them.
 */
#include "ScreenFactory.h"

#include "QXMainHelper.h"

#include <QJSEngine>
#include <QLoggingCategory>

namespace
{
ScreenFactory *s_shared = nullptr;
Q_LOGGING_CATEGORY(lcApp, "tivora.app")
} // namespace

ScreenFactory::ScreenFactory(QXMainHelper *mainController, QObject *parent)
    : QObject(parent), m_mainController(mainController)
{
    // Only the first factory built becomes the shared one; a later instance leaves it in place.
    if (!s_shared)
        s_shared = this;
}

ScreenFactory::~ScreenFactory()
{
    // The pointer is cleared only when this instance holds it, so destroying a second factory does
    // not blank the first.
    if (s_shared == this)
        s_shared = nullptr;
}

ScreenFactory *ScreenFactory::share()
{
    return s_shared;
}

ScreenFactory *ScreenFactory::create(QQmlEngine *, QJSEngine *)
{
    ScreenFactory *factory = share();
    if (factory)
        QJSEngine::setObjectOwnership(factory, QJSEngine::CppOwnership);
    return factory;
}

void ScreenFactory::registerScreen(const QString &name, const QUrl &url, ControllerFactory factory)
{
    // Registering a name again replaces the earlier screen.
    m_screens.insert(name, Screen {url, std::move(factory)});
}

void ScreenFactory::registerAction(const QString &name, Action action)
{
    m_actions.insert(name, std::move(action));
}

bool ScreenFactory::hasScreen(const QString &name) const
{
    return m_screens.contains(name);
}

QUrl ScreenFactory::screenUrl(const QString &name) const
{
    // An unknown name gives the empty QUrl of a default-constructed Screen.
    return m_screens.value(name).url;
}

QObject *ScreenFactory::createController(const QString &name, const QVariantMap &arguments)
{
    const auto it = m_screens.constFind(name);
    // A name registered with an empty factory is treated as missing.
    if (it == m_screens.constEnd() || !it->factory) {
        qCInfo(lcApp) << "no screen named" << name;
        return nullptr;
    }
    QObject *controller = it->factory(arguments);
    // A factory may return null, as the chart's does for an unknown code; ownership is set only on
    // a real object.
    if (controller)
        QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

void ScreenFactory::adopt(QObject *controller, QObject *screen)
{
    if (controller && screen)
        controller->setParent(screen);
}

void ScreenFactory::discard(QObject *controller)
{
    if (controller)
        controller->deleteLater();
}

bool ScreenFactory::perform(const QString &name, const QVariantMap &arguments)
{
    const auto it = m_actions.constFind(name);
    if (it == m_actions.constEnd() || !*it) {
        qCInfo(lcApp) << "no action named" << name;
        return false;
    }
    (*it)(arguments);
    return true;
}
