#pragma once

#include "QXCellHelper.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>

class AppDelegate;
class QQuickItem;

/// Renders the screens into PNG files: `tivora --screenshot DIR`. Each scene sets a window size and an
/// appearance, prepares the screen (opens it, brings up the keyboard, ...) and waits for the animations to
/// settle; the window is then grabbed into "DIR/<scene>.png". Between scenes the window returns to the main
/// screen with the keyboard down and the list out of sort mode.
class ScreenshotRunner
{
public:
    static constexpr QSize kPhone {390, 844};
    static constexpr QSize kTablet {1180, 820};

    /// What a scene prepares its picture with.
    class Stage
    {
    public:
        explicit Stage(AppDelegate &app) : app(app) { }

        /// Opens a screen as the main screen's navigation would (Main.qml's openScreen()).
        bool openScreen(const QString &name, const QVariantMap &arguments = {});
        /// The item named `objectName` in the window, or null.
        [[nodiscard]] QQuickItem *find(const QString &objectName) const;
        /// Lets the event loop run for `milliseconds` (animations, loaders).
        void wait(int milliseconds) const;

        AppDelegate &app;
    };

    struct Scene {
        QString name;
        QSize size;
        QXCellHelper::Appearance appearance = QXCellHelper::Appearance::Light;
        std::function<void(Stage &)> prepare;
        /// Undoes what prepare changed beyond the screens (data, language); may be empty.
        std::function<void(Stage &)> finish;
    };

    ScreenshotRunner(AppDelegate &app, const QString &directory);

    void addScene(Scene scene);
    /// The main screen's scenes: keyboard up and down, sort mode, a row swiped open, the wait overlay, the
    /// empty list, a wide window, in light and dark, and in locales whose separators the amount font lacks.
    void addMainScreenScenes();
    [[nodiscard]] const QList<Scene> &scenes() const { return m_scenes; }

    /// Renders every scene; returns 0 when every picture was written, 1 otherwise (with a line per failure).
    int run();

    /// The item named `objectName` at or below `root` in the visual tree, or null.
    [[nodiscard]] static QQuickItem *findItem(QQuickItem *root, const QString &objectName);

    /// The fixed data the pictures show: the list, the source, the amount and the last update time.
    static void prepareData(class AppServices &services);

private:
    void resetToMainScreen(Stage &stage);

    AppDelegate &m_app;
    QString m_directory;
    QList<Scene> m_scenes;
};
