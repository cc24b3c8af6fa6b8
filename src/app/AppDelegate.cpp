#include "AppDelegate.h"

#include "AppScreens.h"
#include "AppServices.h"
#include "QXExpression.h"
#include "QXFontHelper.h"
#include "QXLanguageHelper.h"
#include "QXMainHelper.h"
#include "ScreenFactory.h"
#include "SettingsWiring.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <future>

namespace
{
Q_LOGGING_CATEGORY(lcAppDelegate, "tivora.app")

constexpr QSize kPhoneSize(390, 844);
} // namespace

AppDelegate::AppDelegate(const AppConfig &config, QObject *parent) : QObject(parent), m_config(config) { }

AppDelegate::~AppDelegate()
{
    // The window and its items go before the controllers they show, and before their engine.
    m_root.reset();
    m_engine.reset();
    m_screens.reset();
}

QXCellHelper::Appearance AppDelegate::appearanceFromText(const QString &text)
{
    const QString value = text.trimmed().toLower();
    if (value == u"light")
        return QXCellHelper::Appearance::Light;
    if (value == u"dark")
        return QXCellHelper::Appearance::Dark;
    return QXCellHelper::Appearance::System;
}

bool AppDelegate::start()
{
    // The screens draw their own controls; the Basic style lets them do so the same way everywhere. The style
    // can be chosen only before the first window of the process loads.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    Q_UNUSED(styled);
    QXCellHelper::share()->setAppearance(appearanceFromText(m_config.appearance));

    m_services = std::make_unique<AppServices>(m_config);
    AppServices &services = *m_services;
    // The review prompt is set up first; it reads the user defaults, which the database's open writes to.
    setUpReviewPrompt(*this);

    // The database's key derivation keeps one core busy for a while; the window's QML compiles on this thread
    // meanwhile. Nothing on this thread touches the store until the open has finished, and the window is made
    // only once the main screen's state is filled, so that its bindings are evaluated once.
    std::future<void> databaseOpened
        = std::async(std::launch::async, [&dbHelper = services.dbHelper] { dbHelper.openDatabase(); });
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // The QML modules live in the resources under their URI paths (":/Tivora/UiKit/qmldir").
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/Tivora/App/Main.qml")));
    // The font database is read and the amount font registered while the key derivation still runs: neither
    // depends on the store, and the window's first layout needs both.
    QXFontHelper::loadBundledFonts();
    databaseOpened.wait();

    // The interface font names the CJK family of the interface language, so Han text never depends on the
    // process locale.
    connect(&services.languageHelper, &QXLanguageHelper::languageChanged, this, [this] {
        QXFontHelper::applyInterfaceFont(m_services->languageHelper.currentFolder());
    });
    services.mainHelper.initData(QXMainHelper::DatabaseOpening::AlreadyOpen);
    if (m_beforeLayout)
        m_beforeLayout(services);
    services.mainHelper.initLayout();

    m_screens = std::make_unique<ScreenFactory>(&services.mainHelper, nullptr);
    registerScreens(*m_screens, services);
    m_root.reset(component.isReady() ? component.create() : nullptr);
    m_window = qobject_cast<QQuickWindow *>(m_root.get());
    if (!m_window) {
        qCCritical(lcAppDelegate).noquote() << "the main window could not be loaded:" << component.errorString();
        return false;
    }

    QSize size = m_initialSize;
    if (!size.isValid()) {
        size = kPhoneSize;
        if (const QScreen *screen = m_window->screen()) {
            // A phone-shaped window that fits the desktop, with room for the window frame.
            const QRect available = screen->availableGeometry();
            if (available.height() > 200)
                size.setHeight(std::clamp(available.height() - 80, m_window->minimumHeight(), kPhoneSize.height()));
        }
    }
    m_window->resize(size);

    connect(m_window, &QQuickWindow::frameSwapped, this, &AppDelegate::firstFrameSwapped, Qt::QueuedConnection);
    if (m_followApplicationState) {
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationDidBecomeActive();
            else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
                applicationDidEnterBackground();
        });
        // A desktop reports a minimised window only through the window itself.
        connect(m_window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
            if (visibility == QWindow::Minimized || visibility == QWindow::Hidden)
                applicationDidEnterBackground();
        });
    }
    // The user's number format can change while the application runs.
    qApp->installEventFilter(this);
    m_window->show();
    return true;
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LocaleChange && watched == qApp && m_services) {
        QXExpression::systemLocaleChanged();
        m_services->mainHelper.reloadForLocaleChange();
    }
    return QObject::eventFilter(watched, event);
}

QQuickItem *AppDelegate::mainScreen() const
{
    return m_window ? m_window->findChild<QQuickItem *>(QStringLiteral("mainScreen")) : nullptr;
}

void AppDelegate::firstFrameSwapped()
{
    if (m_appeared || !m_window)
        return;
    m_appeared = true;
    disconnect(m_window, &QQuickWindow::frameSwapped, this, &AppDelegate::firstFrameSwapped);
    emit firstFrameShown();
    AppServices &services = *m_services;
    if (m_watchNetwork)
        services.mainHelper.initInternetCheckHelper();
    services.mainHelper.viewDidAppear(m_window->contentItem());
    // The platform may have told of the activation before the window was up.
    if (m_followApplicationState && m_activations == 0 && QGuiApplication::applicationState() == Qt::ApplicationActive)
        applicationDidBecomeActive();
    emit mainScreenAppeared();
}

void AppDelegate::applicationDidEnterBackground()
{
    m_inBackground = true;
}

void AppDelegate::applicationDidBecomeActive()
{
    if (m_activations++ > 0 && m_inBackground)
        emit returnedToForeground();
    m_inBackground = false;
    if (m_refreshOnActivation && m_services)
        m_services->mainHelper.continueUpdateCurrencyRate();
}
