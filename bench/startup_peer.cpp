// The start-up benchmark's peer: a minimal Qt Quick Controls window with a 20-row list. Like the application's
// probe, it prints "first-frame" and its peak resident memory once its first frame is shown, and ends.
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(
        QByteArrayLiteral("import QtQuick\n"
                          "import QtQuick.Controls\n"
                          "ApplicationWindow {\n"
                          "    width: 390; height: 844; visible: true\n"
                          "    ListView {\n"
                          "        anchors.fill: parent\n"
                          "        model: 20\n"
                          "        delegate: ItemDelegate { width: ListView.view.width; text: \"Row \" + index }\n"
                          "    }\n"
                          "}\n"));
    // rootObjects() is empty when the QML failed to load, and qobject_cast yields null for a root
    // that is not a window. Either way the process ends with 1 and prints nothing.
    auto *window
        = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    // Because the connection is queued, the lambda runs from the application's event loop. It ends
    // the loop on its first run, so only the first frame shown is measured.
    QObject::connect(
        window,
        &QQuickWindow::frameSwapped,
        &app,
        [] {
            QFile status(QStringLiteral("/proc/self/status"));
            QByteArray peak;
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray &line : status.readAll().split('\n')) {
                    // VmHWM is the peak resident set size. simplified() folds the padding, so
                    // "VmHWM:   51234 kB" prints as "VmHWM: 51234 kB". If the file cannot be read,
                    // peak stays empty.
                    if (line.startsWith("VmHWM:"))
                        peak = line.simplified();
                }
            }
            rusage usage {};
            getrusage(RUSAGE_SELF, &usage);
            // Adds user and system CPU time: 1 s 250000 µs user plus 0 s 500000 µs system gives
            // 1000 + 750 = 1750 ms.
            const long cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
            std::printf("first-frame %s cpu: %ld ms\n", peak.constData(), cpuMs);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    return app.exec();
}
