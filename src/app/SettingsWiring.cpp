/*
 * Wires the settings module into the window: the "settings" and "about" screens are registered
 * with the screen factory, the review prompt is bound to the window and to returns to the
 * foreground, and the settings screenshot scenes are added to the runner. The settings
 * controller's reload signals for sound, decimals and theme are forwarded to the main helper, so
 * the main screen redraws after those changes. The prompt's presenter draws a QXRateView over the
 * window's content item and reports whether it could. The scenes reach each screen through the
 * stage and act on the screen's controller, read from its "controller" property.
 */
#include "SettingsWiring.h"

#include "AppDelegate.h"
#include "AppServices.h"
#include "QXAboutController.h"
#include "QXConfigController.h"
#include "QXRateHelper.h"
#include "QXRateView.h"
#include "ScreenFactory.h"
#include "ScreenshotRunner.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace
{

const QUrl kSettingsScreen(QStringLiteral("qrc:/Tivora/Settings/SettingsScreen.qml"));
const QUrl kAboutScreen(QStringLiteral("qrc:/Tivora/Settings/AboutScreen.qml"));

/// The review prompt's texts in the interface language.
struct PromptTexts {
    // The five texts are read once, when the struct is built; each use builds a new one, so each
    // prompt follows the language in force at that moment.
    QString title, message, ok, later, reject;

    explicit PromptTexts(const QXLanguageHelper &language)
        : title(language.get(QStringLiteral("RateTitle")))
        , message(language.get(QStringLiteral("RateContext")))
        , ok(language.get(QStringLiteral("RateOk")))
        , later(language.get(QStringLiteral("RateLater")))
        , reject(language.get(QStringLiteral("Rate_NoThanks")))
    {
    }
};

} // namespace

void registerSettingsScreens(ScreenFactory &factory, AppServices &services)
{
    // The lambda keeps `services` by reference, so the services must outlive the factory; each
    // opening of "settings" builds a new controller.
    factory.registerScreen(QStringLiteral("settings"), kSettingsScreen, [&services](const QVariantMap &) {
        auto *controller = new QXConfigController(
            services.profile, services.languageHelper, services.linkOpener(), services.storeLinks);
        QXMainHelper &main = services.mainHelper;
        QObject::connect(
            controller, &QXConfigController::reloadForSoundChange, &main, &QXMainHelper::reloadForSoundChange);
        QObject::connect(controller, &QXConfigController::reloadForDecimal, &main, &QXMainHelper::reloadForDecimal);
        QObject::connect(
            controller, &QXConfigController::reloadForThemeChange, &main, &QXMainHelper::reloadForThemeChange);
        // The main screen follows every switch of the language helper's table already (reloadForLanguageChange);
        // telling it again would only redraw it twice.
        return controller;
    });
    // The settings' moreRequested() reports a link the controller has opened already: nothing is left to do.
    factory.registerAction(QStringLiteral("more"), [](const QVariantMap &) {});
    // As for "settings", each opening builds a new controller from the same shared services.
    factory.registerScreen(QStringLiteral("about"), kAboutScreen, [&services](const QVariantMap &) {
        return new QXAboutController(
            services.profile, services.languageHelper, services.linkOpener(), services.rateHelper, services.storeLinks);
    });
}

void setUpReviewPrompt(AppDelegate &delegate)
{
    AppServices &services = delegate.services();
    QXRateHelper &rateHelper = services.rateHelper;
    rateHelper.initWithApplicationID(services.storeLinks.applicationID);
    // The presenter reports success only when a window exists and showInView returned a view;
    // without a window it returns false and never draws.
    rateHelper.setPresenter([&delegate](const QXRateHelper::Prompt &prompt, std::function<void(bool)> completion) {
        QQuickWindow *window = delegate.window();
        return window
            && QXRateView::showInView(window->contentItem(),
                   prompt.title,
                   prompt.message,
                   prompt.cancelTitle,
                   prompt.okTitle,
                   std::move(completion))
            != nullptr;
    });
    QObject::connect(
        &rateHelper, &QXRateHelper::rateViewWillShow, &services.mainHelper, &QXMainHelper::rateViewWillShow);
    // The launch itself is not counted: only the returns.
    QObject::connect(&delegate, &AppDelegate::returnedToForeground, &rateHelper, [&services] {
        const PromptTexts texts(services.languageHelper);
        // The open is counted before show() is asked, so this return already counts toward the
        // prompt.
        services.rateHelper.addOpenTime();
        services.rateHelper.show(true, texts.title, texts.message, texts.ok, texts.later, texts.reject);
    });
}

void registerSettingsScreenshotScenes(ScreenshotRunner &runner)
{
    using Stage = ScreenshotRunner::Stage;
    using Appearance = QXCellHelper::Appearance;
    // Shared by the light and dark colour scenes; if the screen cannot be opened the scene is
    // grabbed as the window stands.
    const auto openSettingsWithColours = [](Stage &stage) {
        if (!stage.openScreen(QStringLiteral("settings")))
            return;
        // The wait lets the screen's item be created before it is looked up by name.
        stage.wait(500);
        if (QQuickItem *screen = stage.find(QStringLiteral("settingsScreen"))) {
            // qobject_cast gives null when the property holds no QXConfigController, and the row
            // is then not selected.
            if (auto *controller
                = qobject_cast<QXConfigController *>(screen->property("controller").value<QObject *>()))
                controller->didSelectRowWithKey(QXConfigController::kThemeKey);
        }
    };
    runner.addScene({QStringLiteral("settings-colours-light"),
        ScreenshotRunner::kPhone,
        Appearance::Light,
        openSettingsWithColours,
        {}});
    runner.addScene({QStringLiteral("settings-colours-dark"),
        ScreenshotRunner::kPhone,
        Appearance::Dark,
        openSettingsWithColours,
        {}});
    // Same steps as the colour scenes, but it selects the language row instead of the theme row.
    runner.addScene({QStringLiteral("settings-language-picker-light"),
        ScreenshotRunner::kPhone,
        Appearance::Light,
        [](Stage &stage) {
            if (!stage.openScreen(QStringLiteral("settings")))
                return;
            stage.wait(500);
            if (QQuickItem *screen = stage.find(QStringLiteral("settingsScreen"))) {
                if (auto *controller
                    = qobject_cast<QXConfigController *>(screen->property("controller").value<QObject *>()))
                    controller->didSelectRowWithKey(QXConfigController::kLanguageKey);
            }
        },
        {}});
    // Adds two scenes, "about-light" and "about-dark", that differ only in appearance.
    for (const auto &[suffix, appearance] : {std::pair {QStringLiteral("light"), Appearance::Light},
             std::pair {QStringLiteral("dark"), Appearance::Dark}}) {
        runner.addScene({QStringLiteral("about-") + suffix,
            ScreenshotRunner::kPhone,
            appearance,
            [](Stage &stage) { stage.openScreen(QStringLiteral("about")); },
            {}});
    }
    // The dialog is shown directly, not through the rate helper, so no open is counted and the
    // answer is ignored.
    runner.addScene({QStringLiteral("review-prompt-light"),
        ScreenshotRunner::kPhone,
        Appearance::Light,
        [](Stage &stage) {
            // PromptTexts built here reads the language helper at the moment the scene is
            // prepared.
            const PromptTexts texts(stage.app.services().languageHelper);
            QXRateView::showInView(
                stage.app.window()->contentItem(), texts.title, texts.message, texts.later, texts.ok, [](bool) {});
        },
        [](Stage &stage) { delete stage.find(QStringLiteral("rateView")); }});
}
