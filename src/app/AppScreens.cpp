#include "AppScreens.h"

#include "AppDelegate.h"
#include "AppServices.h"
#include "QXAddCurrencyController.h"
#include "QXChartController.h"
#include "ScreenFactory.h"
#include "ScreenshotRateServer.h"
#include "ScreenshotRunner.h"
#include "SettingsWiring.h"

#include <QQuickItem>

#include <memory>

// Names Main.qml opens: "addCurrency" (a sheet), "chart" (argument "code"), "settings", "about"; the action
// "more" answers the settings' moreRequested().

namespace
{

/// The add-currency screen over the store and the main screen's logic, which applies its edit on done.
void registerAddCurrencyScreen(ScreenFactory &factory, AppServices &services)
{
    factory.registerScreen(QStringLiteral("addCurrency"),
        QUrl(QStringLiteral("qrc:/Tivora/Conversion/AddCurrencyScreen.qml")),
        [&services](const QVariantMap &) -> QObject * {
            auto *controller = new QXAddCurrencyController(
                services.dbHelper, services.profile, &services.languageHelper, &services.mainHelper);
            QObject::connect(&services.mainHelper,
                &QXMainHelper::themeColorChanged,
                controller,
                &QXAddCurrencyController::reloadForThemeChange);
            return controller;
        });
}

/// The chart of the source currency against the row's currency (argument "code"); none for an unknown code.
void registerChartScreen(ScreenFactory &factory, AppServices &services)
{
    factory.registerScreen(QStringLiteral("chart"),
        QUrl(QStringLiteral("qrc:/Tivora/Chart/ChartScreen.qml")),
        [&services](const QVariantMap &arguments) -> QObject * {
            const std::optional<QXCurrency> target
                = services.dbHelper.getCurrencyByShortName(arguments.value(QStringLiteral("code")).toString());
            if (!target)
                return nullptr;
            auto *controller
                = new QXChartController(services.utility, services.profile, &services.languageHelper, *target);
            QObject::connect(&services.mainHelper,
                &QXMainHelper::themeColorChanged,
                controller,
                &QXChartController::reloadForThemeChange);
            return controller;
        });
}

/// The controller of the screen shown as `objectName`, or null.
template<typename Controller>
Controller *controllerOf(ScreenshotRunner::Stage &stage, const QString &objectName)
{
    QQuickItem *screen = stage.find(objectName);
    return screen ? qobject_cast<Controller *>(screen->property("controller").value<QObject *>()) : nullptr;
}

void addAddCurrencyScenes(ScreenshotRunner &runner)
{
    using Appearance = QXCellHelper::Appearance;
    const auto open = [](ScreenshotRunner::Stage &stage) { stage.app.services().mainHelper.btnAdd_Click(); };
    runner.addScene({QStringLiteral("addcurrency-light"), ScreenshotRunner::kPhone, Appearance::Light, open, {}});
    runner.addScene({QStringLiteral("addcurrency-dark"), ScreenshotRunner::kPhone, Appearance::Dark, open, {}});
    runner.addScene({QStringLiteral("addcurrency-wide-light"), ScreenshotRunner::kTablet, Appearance::Light, open, {}});
    // Typing "eu" in the search field: the list narrows once the typing pauses; the field keeps the focus, so the
    // cancel button and the bar above the keyboard show.
    const auto search = [open](ScreenshotRunner::Stage &stage) {
        open(stage);
        stage.wait(500);
        if (QQuickItem *field = stage.find(QStringLiteral("addCurrencySearchField"))) {
            field->forceActiveFocus();
            field->setProperty("text", QStringLiteral("eu"));
        }
        if (auto *controller = controllerOf<QXAddCurrencyController>(stage, QStringLiteral("addCurrencyScreen")))
            controller->searchBarTextDidChange(QStringLiteral("eu"));
    };
    runner.addScene(
        {QStringLiteral("addcurrency-search-light"), ScreenshotRunner::kPhone, Appearance::Light, search, {}});
    runner.addScene(
        {QStringLiteral("addcurrency-search-dark"), ScreenshotRunner::kPhone, Appearance::Dark, search, {}});
}

void addChartScenes(ScreenshotRunner &runner)
{
    using Appearance = QXCellHelper::Appearance;
    // The rate service is played by a server of the screenshot mode with a five-year fixture of USD to EUR.
    auto server = std::make_shared<ScreenshotRateServer>();
    const auto useServer = [server](ScreenshotRunner::Stage &stage) {
        stage.app.services().utility.setRateServiceSettings(server->settings());
    };
    const auto dropServer = [](ScreenshotRunner::Stage &stage) {
        stage.app.services().utility.setRateServiceSettings(RateServiceSettings::defaults());
    };
    // `segment` is the period (6 is five years); `touch` a point to hold a finger on (as a share of the curve), or
    // a negative value for none.
    const auto chart = [useServer](const QString &code, int segment, double touch) {
        return [=](ScreenshotRunner::Stage &stage) {
            useServer(stage);
            stage.openScreen(QStringLiteral("chart"), {{QStringLiteral("code"), code}});
            stage.wait(700);
            auto *controller = controllerOf<QXChartController>(stage, QStringLiteral("chartScreen"));
            if (!controller)
                return;
            if (segment != controller->selectedSegment()) {
                controller->scChart_Changed(segment);
                stage.wait(700);
            }
            if (touch >= 0)
                controller->touchAtValue(touch * (controller->pointCount() - 1));
        };
    };
    for (const auto &[suffix, appearance] : {std::pair {QStringLiteral("light"), Appearance::Light},
             std::pair {QStringLiteral("dark"), Appearance::Dark}}) {
        runner.addScene({QStringLiteral("chart-") + suffix,
            ScreenshotRunner::kPhone,
            appearance,
            chart(QStringLiteral("EUR"), 3, -1),
            dropServer});
        runner.addScene({QStringLiteral("chart-5y-touch-") + suffix,
            ScreenshotRunner::kPhone,
            appearance,
            chart(QStringLiteral("EUR"), 6, 0.62),
            dropServer});
    }
    runner.addScene({QStringLiteral("chart-5y-wide-light"),
        ScreenshotRunner::kTablet,
        Appearance::Light,
        chart(QStringLiteral("EUR"), 6, -1),
        dropServer});
    // A pair the server does not know: the failed load with its refresh button.
    runner.addScene({QStringLiteral("chart-failed-light"),
        ScreenshotRunner::kPhone,
        Appearance::Light,
        chart(QStringLiteral("GBP"), 3, -1),
        dropServer});
}

} // namespace

void registerScreens(ScreenFactory &factory, AppServices &services)
{
    registerAddCurrencyScreen(factory, services);
    registerChartScreen(factory, services);
    registerSettingsScreens(factory, services);
}

void registerScreenshotScenes(ScreenshotRunner &runner)
{
    addAddCurrencyScenes(runner);
    addChartScenes(runner);
    registerSettingsScreenshotScenes(runner);
}
