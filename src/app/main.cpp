#include "AppConfig.h"
#include "AppDelegate.h"
#include "AppScreens.h"
#include "QXExpression.h"
#include "ScreenshotRunner.h"
#include "TivoraCli.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

#include <sys/resource.h>

namespace
{

int runCommandLine(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return TivoraCli(out, err).run(arguments);
}

/// Without a display server Qt cannot open a window; the offscreen platform runs the app all the same (nothing
/// is shown). QT_QPA_PLATFORM chooses the platform explicitly.
void chooseHeadlessPlatform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return;
    std::fputs("tivora: no display (DISPLAY and WAYLAND_DISPLAY are unset); running offscreen. "
               "Set QT_QPA_PLATFORM to choose a platform.\n",
        stderr);
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runWindow(int argc, char *argv[], AppConfig config)
{
    const bool screenshots = !config.screenshotDirectory.isEmpty();
    if (screenshots && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    chooseHeadlessPlatform();
    QApplication app(argc, argv);

    // Screenshots run on a data directory of their own, so they neither read nor change the user's data.
    QTemporaryDir screenshotData;
    if (screenshots) {
        config.dataDirectory = screenshotData.path();
        config.watchContextFile = QDir(screenshotData.path()).filePath(QStringLiteral("watch-context.json"));
        config.language = QStringLiteral("en");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QXExpression::setLocale(QStringLiteral("en_US"));
    }

    AppDelegate delegate(config);
    if (screenshots) {
        delegate.setRefreshOnActivation(false);
        delegate.setWatchNetwork(false);
        delegate.setBeforeLayout(&ScreenshotRunner::prepareData);
    }
    // The start-up benchmark's probe: once the main screen's first frame is shown, "first-frame", the peak
    // resident memory so far (the status line "VmHWM: N kB"), the processor time used so far (all threads, then
    // the GUI thread alone) go to standard output, and the program ends.
    if (qEnvironmentVariableIsSet("TIVORA_QUIT_AFTER_FIRST_FRAME")) {
        QObject::connect(&delegate, &AppDelegate::firstFrameShown, &app, [] {
            QFile status(QStringLiteral("/proc/self/status"));
            QByteArray peak;
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray &line : status.readAll().split('\n')) {
                    if (line.startsWith("VmHWM:"))
                        peak = line.simplified();
                }
            }
            rusage usage {};
            getrusage(RUSAGE_SELF, &usage);
            const long cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
            // The GUI thread's own share: the path to the first frame, apart from the database's key derivation.
            timespec guiThread {};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &guiThread);
            const long guiMs = guiThread.tv_sec * 1000 + guiThread.tv_nsec / 1000000;
            std::printf("first-frame %s cpu: %ld ms gui-thread: %ld ms\n", peak.constData(), cpuMs, guiMs);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    if (!delegate.start())
        return 1;
    if (!screenshots)
        return app.exec();

    ScreenshotRunner runner(delegate, config.screenshotDirectory);
    runner.addMainScreenScenes();
    registerScreenshotScenes(runner);
    return runner.run();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tivora"));

    // The program prints results and shows screens, not the diagnostics of each step; QT_LOGGING_RULES brings
    // them back.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));

    // A command runs the command line; no command (or --screenshot DIR) opens the window.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const AppConfig config = AppConfig::fromArguments(arguments);
    if (!arguments.isEmpty() || !config.error.isEmpty())
        return runCommandLine(argc, argv);
    return runWindow(argc, argv, config);
}
