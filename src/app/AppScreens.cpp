#include "AppScreens.h"

#include "AppServices.h"
#include "ScreenFactory.h"
#include "ScreenshotRunner.h"
#include "SettingsWiring.h"

// Each screen module adds its screens here once it exists:
//   factory.registerScreen(QStringLiteral("chart"), QUrl(QStringLiteral("qrc:/Tivora/Chart/ChartScreen.qml")),
//       [&services](const QVariantMap &arguments) { return new QXChartController(...); });
// Names Main.qml opens: "addCurrency" (a sheet), "chart" (argument "code"), "settings", "about"; the action
// "more" answers the settings' moreRequested().
void registerScreens(ScreenFactory &factory, AppServices &services)
{
    registerSettingsScreens(factory, services);
}

// Each screen module adds the pictures of its screens here:
//   runner.addScene({QStringLiteral("settings"), ScreenshotRunner::kPhone, QXCellHelper::Appearance::Light,
//       [](ScreenshotRunner::Stage &stage) { stage.openScreen(QStringLiteral("settings")); }});
void registerScreenshotScenes(ScreenshotRunner &runner)
{
    registerSettingsScreenshotScenes(runner);
}
