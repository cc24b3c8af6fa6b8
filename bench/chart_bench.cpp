// The chart screen with five years of daily closes (resources/charts/usdeur_5y.json, 1 303 points): the time from
// asking for the period to a rendered frame that shows it (the request to a server on 127.0.0.1, the parse on the
// background queue, the hand-over, the graph's series replaced, the frame rendered), the redraw of the graph
// alone, and the answer to a touch (the pop-up moved to another point and a frame rendered). Beside them, the
// floor every change pays: one frame of the same window with nothing changed. Offscreen with Qt's software
// renderer, as the screenshots and tests run.
#include "BackgroundQueue.h"
#include "QXChartController.h"
#include "QXCurrencyRateHelper.h"
#include "QXLanguageHelper.h"
#include "QXStringDefaults.h"
#include "QXUtility.h"
#include "ScreenWindow.h"
#include "StoreFixture.h"
#include "TestHttpServer.h"

#include <benchmark/benchmark.h>

#include <QAbstractSeries>
#include <QApplication>
#include <QAreaSeries>
#include <QFile>
#include <QLineSeries>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

class MemoryDefaults : public QXStringDefaults
{
public:
    QString stringForKey(const QString &key) const override { return m_values.value(key); }
    void setStringForKey(const QString &key, const QString &value) override { m_values.insert(key, value); }

private:
    QHash<QString, QString> m_values;
};

QByteArray fiveYears()
{
    QFile file(QStringLiteral(TIVORA_CHART_FIXTURE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", TIVORA_CHART_FIXTURE);
    return file.readAll();
}

/// The chart screen of USD to EUR over a store of its own, its five years served from 127.0.0.1.
struct Screen {
    Screen() : store(dir.path()), utility(store.dbHelper, store.profile)
    {
        store.open();
        store.profile.setOftenCurrency(QStringLiteral("USD,EUR"));
        store.profile.setFromCurrency(QStringLiteral("USD"));
        store.profile.savePrileInfo(QXProfile::FromCurrency);
        utility.reloadFromCurrency();
        server.setFallback(TestHttpServer::Reply::json(fiveYears()));
        utility.setRateServiceSettings(server.settings(std::chrono::seconds(10)));
        controller = std::make_unique<QXChartController>(
            utility, store.profile, QXLanguageHelper::share(), *store.dbHelper.getCurrencyByShortName("EUR"));
        const QString error = window.load(QUrl(QStringLiteral("qrc:/Tivora/Chart/ChartScreen.qml")), controller.get());
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        // The screen opens on six months (served the same document); the benchmarks reload five years.
        while (controller->loading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        load(7);
    }

    /// Runs what is pending on the main thread: posted results, the graph's scene updates.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    /// Loads the period of `type` again and waits until it is on display.
    void load(int type)
    {
        controller->showChartByType(type, true);
        while (controller->loading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        settle();
    }

    QImage frame() { return window.window.grabWindow(); }

    QTemporaryDir dir;
    StoreFixture store;
    QXUtility utility;
    TestHttpServer server;
    std::unique_ptr<QXChartController> controller;
    ScreenWindow window;
};

std::unique_ptr<Screen> s_screen;

/// Made on first use, gone before the application object (main()).
Screen &screen()
{
    if (!s_screen)
        s_screen = std::make_unique<Screen>();
    return *s_screen;
}

void BM_ParseFiveYears(benchmark::State &state)
{
    const QByteArray document = fiveYears();
    qsizetype points = 0;
    for (auto _ : state) {
        // A new helper each time: a parse appends to the helper's series.
        const std::shared_ptr<QXCurrencyRateHelper> helper = QXCurrencyRateHelper::create();
        benchmark::DoNotOptimize(helper->parseJsonForChart(document));
        points = helper->rateDataList().size();
    }
    state.counters["points"] = double(points);
}

void BM_FrameOnly(benchmark::State &state)
{
    Screen &s = screen();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.frame());
}

void BM_LoadAndDrawFiveYears(benchmark::State &state)
{
    Screen &s = screen();
    for (auto _ : state) {
        s.load(7);
        benchmark::DoNotOptimize(s.frame());
    }
    state.counters["points"] = s.controller->pointCount();
}

void BM_RedrawFiveYears(benchmark::State &state)
{
    Screen &s = screen();
    QAbstractSeries *series = nullptr;
    QMetaObject::invokeMethod(
        s.window.item(QStringLiteral("chartView")), "series", Q_RETURN_ARG(QAbstractSeries *, series), Q_ARG(int, 0));
    auto *upper = qobject_cast<QAreaSeries *>(series)->upperSeries();
    for (auto _ : state) {
        // Hands the graph its points again, as reloadGraph() does for a new period.
        s.controller->setSeries(upper);
        Screen::settle();
        benchmark::DoNotOptimize(s.frame());
    }
}

void BM_TouchFiveYears(benchmark::State &state)
{
    Screen &s = screen();
    int index = 0;
    for (auto _ : state) {
        index = (index + 97) % s.controller->pointCount();
        s.controller->touchAtValue(index);
        Screen::settle();
        benchmark::DoNotOptimize(s.frame());
    }
    s.controller->endTouch();
}

} // namespace

BENCHMARK(BM_ParseFiveYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndDrawFiveYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFiveYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchFiveYears)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        qunsetenv(name);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
    MemoryDefaults defaults;
    QXLanguageHelper languageHelper(defaults, {QStringLiteral("en")});
    languageHelper.initLanguageList(QXLanguageHelper::kLanguageList);
    languageHelper.loadLanguage(QStringLiteral("en"));
    QXLanguageHelper::setShare(&languageHelper);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_screen.reset();
    return 0;
}
