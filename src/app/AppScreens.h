#pragma once

class AppServices;
class ScreenFactory;
class ScreenshotRunner;

/// Registers every screen the application has with the factory: the name Main.qml opens it by, the URL of
/// its QML and how its controller is made from the services.
void registerScreens(ScreenFactory &factory, AppServices &services);

/// Adds the screenshot scenes of the screens beyond the main screen.
void registerScreenshotScenes(ScreenshotRunner &runner);
