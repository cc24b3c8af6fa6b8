#pragma once

class AppDelegate;
class AppServices;
class ScreenFactory;
class ScreenshotRunner;

/// The settings module in the window: its screens, its pictures and the review prompt.

/// "settings" (QXConfigController, whose changes the main screen follows) and "about" (QXAboutController).
void registerSettingsScreens(ScreenFactory &factory, AppServices &services);

/// The settings screen with its colour list open, the about screen and the review prompt's dialog.
void registerSettingsScreenshotScenes(ScreenshotRunner &runner);

/// Sets the review prompt up for the product, shows its dialog over the window and asks on every return to the
/// foreground; the main screen closes its keyboard before the dialog comes.
void setUpReviewPrompt(AppDelegate &delegate);
