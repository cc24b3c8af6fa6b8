// The rate-history chart screen: the real QML with its Qt Charts graph over QXChartController, a real encrypted
// store in a temporary directory and the rate service played by TestHttpServer on 127.0.0.1.
#include "BackgroundQueue.h"
#include "QXCellHelper.h"
#include "QXChartController.h"
#include "QXUtility.h"
#include "ScreenWindow.h"
#include "StoreFixture.h"
#include "TestHttpServer.h"
#include "TestLanguage.h"

#include <QAccessible>
#include <QAreaSeries>
#include <QFile>
#include <QLineSeries>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>

#include <atomic>
#include <future>

namespace
{

using Reply = TestHttpServer::Reply;
using Action = TestHttpServer::Action;

const QUrl kScreen(QStringLiteral("qrc:/Tivora/Chart/ChartScreen.qml"));
constexpr qint64 kDay = 86400;
/// 2024-03-05 14:07 UTC.
constexpr qint64 kFirst = 1709647620;

/// A chart document of the service with one point per close, a day apart from kFirst.
QByteArray document(const QList<double> &closes, const QList<qint64> &timestamps = {})
{
    QStringList times;
    QStringList values;
    for (qsizetype i = 0; i < closes.size(); ++i) {
        times << QString::number(timestamps.isEmpty() ? kFirst + i * kDay : timestamps.at(i));
        values << QString::number(closes.at(i), 'g', 17);
    }
    return QStringLiteral(R"({"chart":{"result":[{"meta":{"currency":"X"},"timestamp":[%1],)"
                          R"("indicators":{"quote":[{"close":[%2]}]}}],"error":null}})")
        .arg(times.join(u','), values.join(u','))
        .toUtf8();
}

QString fiat(const QString &symbol, const QString &range = QStringLiteral("6mo"), const QString &interval = "1d")
{
    return TestHttpServer::fiatTarget(symbol, range, interval);
}

QString coin(const QString &code, const QString &range = QStringLiteral("6mo"), const QString &interval = "1d")
{
    return TestHttpServer::cryptocurrencyTarget(code, range, interval);
}

bool drainBackgroundQueue()
{
    auto drained = std::make_shared<std::atomic<bool>>(false);
    BackgroundQueue::global().async([drained] { drained->store(true); });
    return QTest::qWaitFor([&] { return drained->load(); }, 30000);
}

/// Waits, without running the main thread's event loop, until the background queue has run everything queued
/// so far: what the queue posted to the main thread is then waiting there, not yet delivered.
bool drainBackgroundQueueOnly()
{
    auto drained = std::make_shared<std::atomic<bool>>(false);
    BackgroundQueue::global().async([drained] { drained->store(true); });
    for (int i = 0; i < 30000 && !drained->load(); ++i)
        QThread::msleep(1);
    return drained->load();
}

/// Holds the background queue until released, so that a test decides when the next download may start.
class QueueGate
{
public:
    QueueGate()
    {
        BackgroundQueue::global().async([future = m_open.get_future().share()] { future.wait(); });
    }
    ~QueueGate() { release(); }

    void release()
    {
        if (!m_released)
            m_open.set_value();
        m_released = true;
    }

private:
    std::promise<void> m_open;
    bool m_released = false;
};

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(item);
    return interface ? interface->text(QAccessible::Name) : QString();
}

/// The store with the source a test asks for, the rate service on 127.0.0.1 and the chart screen of a target.
struct Chart {
    /// `timeout` bounds each request: a test that keeps the main thread's event loop still, so the server on it
    /// cannot answer, lets a request fail after it.
    Chart(TestHttpServer &server,
        const QString &from,
        const QString &to,
        std::chrono::milliseconds timeout = std::chrono::seconds(5))
        : store(dir.path()), utility(store.dbHelper, store.profile)
    {
        store.open();
        store.profile.setOftenCurrency(from + u',' + to);
        store.profile.savePrileInfo(QXProfile::OftenCurrency);
        store.profile.setFromCurrency(from);
        store.profile.savePrileInfo(QXProfile::FromCurrency);
        utility.reloadFromCurrency();
        utility.setRateServiceSettings(server.settings(timeout));
        controller = std::make_unique<QXChartController>(
            utility, store.profile, QXLanguageHelper::share(), *store.dbHelper.getCurrencyByShortName(to));
    }

    bool open()
    {
        const QString error = screen.load(kScreen, controller.get());
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return error.isEmpty();
    }

    bool loaded() const
    {
        return QTest::qWaitFor([this] { return !controller->loading(); }, 30000);
    }

    QQuickItem *item(const QString &name) const { return screen.item(name); }
    QString text(const QString &name) const { return item(name)->property("text").toString(); }

    /// The points the graph draws.
    QList<QPointF> drawn() const
    {
        QQuickItem *chartView = item(QStringLiteral("chartView"));
        QAbstractSeries *series = nullptr;
        QMetaObject::invokeMethod(chartView, "series", Q_RETURN_ARG(QAbstractSeries *, series), Q_ARG(int, 0));
        auto *area = qobject_cast<QAreaSeries *>(series);
        return area && area->upperSeries() ? area->upperSeries()->points() : QList<QPointF> {};
    }

    /// Where point `index` of `count` lies on the screen, at mid-height of the graph, moved `dx` to the right.
    QPoint pointPosition(int index, int count, double dx = 0.0) const
    {
        QQuickItem *chartView = item(QStringLiteral("chartView"));
        const QRectF plot = chartView->property("plotArea").toRectF();
        const double x = plot.x() + (count > 1 ? plot.width() * index / (count - 1) : 0.0) + dx;
        return chartView->mapToScene(QPointF(x, plot.center().y())).toPoint();
    }

    void choosePeriod(int segment) { screen.click(item(QStringLiteral("chartPeriod_") + QString::number(segment))); }

    QTemporaryDir dir;
    StoreFixture store;
    QXUtility utility;
    std::unique_ptr<QXChartController> controller;
    ScreenWindow screen;
};

} // namespace

class ChartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TZ", "UTC");
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
        clearProxyVariables();
        sharedLanguageHelper();
    }

    void init()
    {
        failOnQmlWarnings();
        sharedLanguageHelper().loadLanguage(QStringLiteral("en"));
        QXCellHelper::share()->setAppearance(QXCellHelper::Appearance::Light);
    }

    void opensOnSixMonthsWithOneRequest()
    {
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::json(document({1.0, 0.9, 1.25, 1.1})));
        Chart f(server, QStringLiteral("USD"), QStringLiteral("EUR"));
        QVERIFY(f.open());
        QVERIFY(f.item(QStringLiteral("chartSpinner"))->isVisible());
        QVERIFY(f.item(QStringLiteral("chartPeriod_3"))->property("selected").toBool());
        QVERIFY(f.loaded());

        QCOMPARE(server.requests(), QStringList {fiat(QStringLiteral("USDEUR=x"))});
        QCOMPARE(f.controller->selChartType(), 4);
        QVERIFY(f.item(QStringLiteral("chartPeriod_3"))->property("selected").toBool());
        QVERIFY(!f.item(QStringLiteral("chartSpinner"))->isVisible());
        QVERIFY(!f.item(QStringLiteral("chartRefresh"))->isVisible());
        QCOMPARE(f.text(QStringLiteral("chartSourceCode")), QStringLiteral("USD"));
        QCOMPARE(f.text(QStringLiteral("chartTargetCode")), QStringLiteral("EUR"));
        QCOMPARE(f.drawn(), QList<QPointF>({{0, 1.0}, {1, 0.9}, {2, 1.25}, {3, 1.1}}));
        QCOMPARE(f.text(QStringLiteral("chartLow")), QStringLiteral("Low: 0.9"));
        QCOMPARE(f.text(QStringLiteral("chartHigh")), QStringLiteral("High: 1.25"));
    }

    // Each segment asks once for its range and interval; the segment on display asks for nothing.
    void eachPeriodLoadsOnceAndTheSelectedOneNever()
    {
        TestHttpServer server;
        server.setFallback(Reply::json(document({1.0, 1.1})));
        Chart f(server, QStringLiteral("EUR"), QStringLiteral("JPY"));
        QVERIFY(f.open());
        QVERIFY(f.loaded());

        const QList<std::pair<QString, QString>> periods
            = {{"1d", "1h"}, {"5d", "1h"}, {"3mo", "1d"}, {"6mo", "1d"}, {"1y", "1d"}, {"2y", "1d"}, {"5y", "1d"}};
        QStringList expected {fiat(QStringLiteral("EURJPY=x"))};
        for (int segment : {3, 6, 0, 1, 2, 4, 5, 3}) {
            f.choosePeriod(segment);
            if (segment != 3 || expected.size() > 1)
                expected << fiat(QStringLiteral("EURJPY=x"), periods[segment].first, periods[segment].second);
            QVERIFY(f.loaded());
            QCOMPARE(server.requests(), expected);
            QCOMPARE(f.controller->selChartType(), segment + 1);
            QVERIFY(f.item(QStringLiteral("chartPeriod_") + QString::number(segment))->property("selected").toBool());

            // Again on the same segment, by tap and by the selector's own report: nothing.
            f.choosePeriod(segment);
            f.controller->scChart_Changed(segment);
            QVERIFY(!f.controller->loading());
            QVERIFY(drainBackgroundQueue());
            QCOMPARE(server.requests(), expected);
        }
    }

    void refreshReloadsAfterAFailure()
    {
        TestHttpServer server; // nothing is known: every request gets the service's "unknown symbol" answer
        Chart f(server, QStringLiteral("USD"), QStringLiteral("EUR"));
        QTest::ignoreMessage(QtWarningMsg, "The server answered with HTTP status 404.");
        QVERIFY(f.open());
        QVERIFY(f.loaded());
        QQuickItem *refresh = f.item(QStringLiteral("chartRefresh"));
        QVERIFY(refresh->isVisible());
        QCOMPARE(f.controller->pointCount(), 0);
        QCOMPARE(f.drawn(), QList<QPointF> {});
        QCOMPARE(f.text(QStringLiteral("chartLow")), QStringLiteral("Low: "));
        QCOMPARE(f.text(QStringLiteral("chartHigh")), QStringLiteral("High: "));

        // The failed period chosen again loads nothing and keeps the way to reload it.
        f.choosePeriod(3);
        f.controller->scChart_Changed(3);
        QVERIFY(refresh->isVisible());
        QCOMPARE(server.requests().size(), 1);

        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::json(document({0.91, 0.93})));
        f.screen.click(refresh);
        QVERIFY(!refresh->isVisible());
        QVERIFY(f.controller->loading());
        QVERIFY(f.loaded());
        QCOMPARE(server.requests(), QStringList(2, fiat(QStringLiteral("USDEUR=x"))));
        QVERIFY(!refresh->isVisible());
        QCOMPARE(f.drawn(), QList<QPointF>({{0, 0.91}, {1, 0.93}}));
        QCOMPARE(f.text(QStringLiteral("chartLow")), QStringLiteral("Low: 0.91"));
    }

    void lowAndHighLabels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<double>>("closes");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::newRow("0.9 and 1.25") << "en" << QList<double> {1.0, 0.9, 1.25} << "Low: 0.9"
                                      << "High: 1.25";
        QTest::newRow("whole numbers keep a decimal") << "en" << QList<double> {2.0, 3.0} << "Low: 2.0"
                                                      << "High: 3.0";
        QTest::newRow("six decimals, rounded") << "de" << QList<double> {0.000123, 0.0001234567} << "Tief: 0.000123"
                                               << "Hoch: 0.000123";
        // The label's own "." is not a decimal point.
        QTest::newRow("a label with a point") << "pl" << QList<double> {2.0, 140.5} << "Min.: 2.0"
                                              << "Maks.: 140.5";
        QTest::newRow("one point") << "en" << QList<double> {1.5} << "Low: 1.5"
                                   << "High: 1.5";
    }

    void lowAndHighLabels()
    {
        QFETCH(QString, language);
        QFETCH(QList<double>, closes);
        QFETCH(QString, low);
        QFETCH(QString, high);
        sharedLanguageHelper().loadLanguage(language);
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::json(document(closes)));
        Chart f(server, QStringLiteral("USD"), QStringLiteral("EUR"));
        QVERIFY(f.open());
        QVERIFY(f.loaded());
        QCOMPARE(f.text(QStringLiteral("chartLow")), low);
        QCOMPARE(f.text(QStringLiteral("chartHigh")), high);
    }

    // A touch shows the nearest point's local date and rate; lifting the finger hides them.
    void touchShowsThePopUp()
    {
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::json(document({1.5, 1.25, 2.0})));
        Chart f(server, QStringLiteral("USD"), QStringLiteral("EUR"));
        QVERIFY(f.open());
        QVERIFY(f.loaded());
        QQuickItem *popUp = f.item(QStringLiteral("chartPopUp"));
        QVERIFY(!popUp->isVisible());

        QTest::mousePress(&f.screen.window, Qt::LeftButton, {}, f.pointPosition(0, 3));
        QVERIFY(popUp->isVisible());
        QCOMPARE(f.text(QStringLiteral("chartPopUpText")), QStringLiteral("2024-03-05 14:07\n1.5"));
        QVERIFY(f.item(QStringLiteral("chartTouchLine"))->isVisible());

        QTest::mouseMove(&f.screen.window, f.pointPosition(2, 3));
        QCOMPARE(f.text(QStringLiteral("chartPopUpText")), QStringLiteral("2024-03-07 14:07\n2.0"));
        // Between two points, the nearer one.
        QTest::mouseMove(&f.screen.window, (f.pointPosition(0, 3) * 3 + f.pointPosition(1, 3) * 5) / 8);
        QCOMPARE(f.text(QStringLiteral("chartPopUpText")), QStringLiteral("2024-03-06 14:07\n1.25"));

        QTest::mouseRelease(&f.screen.window, Qt::LeftButton, {}, f.pointPosition(1, 3));
        QVERIFY(!popUp->isVisible());
        QCOMPARE(f.controller->touchedIndex(), -1);
    }

    // Five years of daily closes: every point is drawn, in order, and a touch reaches the last one.
    void fiveYearsDrawEveryPoint()
    {
        QFile fixture(QStringLiteral(TIVORA_CHART_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x"), "5y"), Reply::json(fixture.readAll()));
        Chart f(server, QStringLiteral("USD"), QStringLiteral("EUR"));
        QVERIFY(f.open());
        QVERIFY(f.loaded());
        f.choosePeriod(6);
        QVERIFY(f.loaded());

        // 1 304 days, one of them without a close.
        const QList<QPointF> drawn = f.drawn();
        QCOMPARE(drawn.size(), 1303);
        double low = drawn.first().y();
        double high = low;
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            QCOMPARE(drawn[i].x(), double(i));
            low = std::min(low, drawn[i].y());
            high = std::max(high, drawn[i].y());
        }
        QCOMPARE(f.controller->dLowRate(), low);
        QCOMPARE(f.controller->dHighRate(), high);
        QVERIFY(f.controller->axisMinY() < low && f.controller->axisMaxY() > high);

        // Just past the end of the graph still reaches the last point.
        QTest::mousePress(&f.screen.window, Qt::LeftButton, {}, f.pointPosition(1302, 1303, 6));
        QCOMPARE(f.controller->touchedIndex(), 1302);
        QVERIFY(f.text(QStringLiteral("chartPopUpText")).startsWith(QStringLiteral("2024-12-30 23:00\n")));
        QTest::mouseMove(&f.screen.window, f.pointPosition(0, 1303, -6));
        QCOMPARE(f.controller->touchedIndex(), 0);
        QTest::mouseRelease(&f.screen.window, Qt::LeftButton, {}, f.pointPosition(0, 1303, -6));
    }

    // With a cryptocurrency on one side, both series come against the US dollar and only the times they share
    // are drawn, as target units per source unit.
    void aPairThroughTheDollarDrawsTheJoinedSeries_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QList<QPointF>>("points");

        const double btc0 = 1.0 / 50000.0;
        const double btc1 = 1.0 / 60000.0;
        QTest::newRow("EUR to BTC") << "EUR"
                                    << "BTC" << QStringList {fiat("USDEUR=x"), coin("BTC")}
                                    << QList<QPointF> {{0, btc0 / 0.9}, {1, btc1 / 0.92}, {2, (1.0 / 70000.0) / 0.97}};
        QTest::newRow("BTC to EUR") << "BTC"
                                    << "EUR" << QStringList {coin("BTC"), fiat("USDEUR=x")}
                                    << QList<QPointF> {{0, 0.9 / btc0}, {1, 0.92 / btc1}, {2, 0.95 / (1.0 / 70000.0)}};
    }

    void aPairThroughTheDollarDrawsTheJoinedSeries()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, requests);
        QFETCH(QList<QPointF>, points);

        TestHttpServer server;
        // Euro on days 0, 1, 2 and 4; the coin on days 0, 1, 2 (a second late) and 4.
        server.setReply(fiat(QStringLiteral("USDEUR=x")),
            Reply::json(
                document({0.9, 0.92, 0.95, 0.97}, {kFirst, kFirst + kDay, kFirst + 2 * kDay, kFirst + 4 * kDay})));
        server.setReply(coin(QStringLiteral("BTC")),
            Reply::json(document(
                {50000, 60000, 65000, 70000}, {kFirst, kFirst + kDay, kFirst + 2 * kDay + 1, kFirst + 4 * kDay})));
        if (from == u"BTC") {
            // The euro's day-4 point is the last one both share when the coin is the source: move it away.
            server.setReply(fiat(QStringLiteral("USDEUR=x")),
                Reply::json(
                    document({0.9, 0.92, 0.97, 0.95}, {kFirst, kFirst + kDay, kFirst + 3 * kDay, kFirst + 4 * kDay})));
        }
        Chart f(server, from, to);
        QVERIFY(f.open());
        QVERIFY(f.loaded());
        QCOMPARE(server.requests(), requests);
        QCOMPARE(f.drawn(), points);
        double low = points.first().y();
        double high = low;
        for (const QPointF &point : std::as_const(points)) {
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
        QCOMPARE(f.controller->dLowRate(), low);
        QCOMPARE(f.controller->dHighRate(), high);
    }

    // A period chosen while another loads: the first load is abandoned (its hanging request closed) or its
    // answer, already on its way to the screen, is dropped; the new period is the one on display, after one
    // stretch of loading.
    void aPeriodChosenWhileLoadingReplacesTheLoad_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::newRow("the first request hangs") << true;
        QTest::newRow("the first answer is on its way") << false;
    }

    void aPeriodChosenWhileLoadingReplacesTheLoad()
    {
        QFETCH(bool, stall);
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")),
            stall ? Reply::of(Action::Stall) : Reply::json(document({0.5, 0.6, 0.7})));
        server.setReply(fiat(QStringLiteral("USDEUR=x"), "1y"), Reply::json(document({0.8, 0.9})));
        Chart f(server, QStringLiteral("USD"), QStringLiteral("EUR"), std::chrono::milliseconds(1500));
        QSignalSpy loading(f.controller.get(), &QXChartController::loadingChanged);
        QSignalSpy refresh(f.controller.get(), &QXChartController::refreshVisibleChanged);
        if (stall) {
            QVERIFY(f.open());
            QTRY_COMPARE(server.requests().size(), 1);
            f.choosePeriod(4);
        } else {
            QueueGate gate;
            QVERIFY(f.open());
            // The first load runs while the event loop stands still: its answer (a time-out, as the server on
            // this thread cannot serve) is posted and waits for the screen.
            gate.release();
            QVERIFY(drainBackgroundQueueOnly());
            f.controller->scChart_Changed(4);
        }
        QVERIFY(f.loaded());
        QVERIFY(drainBackgroundQueue());
        QCoreApplication::processEvents();

        QCOMPARE(f.controller->selChartType(), 5);
        QCOMPARE(f.drawn(), QList<QPointF>({{0, 0.8}, {1, 0.9}}));
        QCOMPARE(f.text(QStringLiteral("chartHigh")), QStringLiteral("High: 0.9"));
        QCOMPARE(loading.size(), 2);
        QCOMPARE(refresh.size(), 0);
        QCOMPARE(server.requests().last(), fiat(QStringLiteral("USDEUR=x"), "1y"));
        if (stall) {
            QCOMPARE(server.requests().size(), 2);
            QTRY_COMPARE(server.stalledClosedByClient(), 1);
        }
    }

    // Leaving drops the load in flight: nothing reaches the screen afterwards, whether it stays or is destroyed.
    void aResultAfterLeavingIsDropped_data()
    {
        QTest::addColumn<bool>("answerPosted");
        QTest::addColumn<bool>("destroy");
        QTest::newRow("back before the download starts") << false << false;
        QTest::newRow("back with the answer on its way") << true << false;
        QTest::newRow("destroyed with the answer on its way") << true << true;
    }

    void aResultAfterLeavingIsDropped()
    {
        QFETCH(bool, answerPosted);
        QFETCH(bool, destroy);
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::json(document({1.0, 1.1})));
        auto f = std::make_unique<Chart>(server, QStringLiteral("USD"), QStringLiteral("EUR"), std::chrono::seconds(1));
        QueueGate gate;
        QVERIFY(f->open());
        QSignalSpy closed(f->screen.screen.get(), SIGNAL(closeRequested()));
        if (answerPosted) {
            gate.release();
            QVERIFY(drainBackgroundQueueOnly());
        }
        if (destroy)
            f.reset();
        else
            f->screen.click(f->item(QStringLiteral("chartBack")));
        gate.release();
        QVERIFY(drainBackgroundQueue());
        QCoreApplication::processEvents();

        // A load dropped before it started asks for nothing. A load that ran did so while this thread, and the
        // server on it, stood still: whether its request was read before the client gave up depends on timing.
        if (answerPosted)
            QVERIFY(server.requests().size() <= 1);
        else
            QCOMPARE(server.requests().size(), 0);
        if (destroy)
            return;
        QCOMPARE(closed.size(), 1);
        QVERIFY(!f->controller->loading());
        QVERIFY(!f->controller->refreshVisible());
        QCOMPARE(f->controller->pointCount(), 0);
        QCOMPARE(f->text(QStringLiteral("chartHigh")), QStringLiteral("High: "));
    }

    void followsTheLanguageAndThePalette()
    {
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("USDEUR=x")), Reply::json(document({1.0, 1.1})));
        Chart f(server, QStringLiteral("USD"), QStringLiteral("EUR"));
        QVERIFY(f.open());
        QVERIFY(f.loaded());
        QCOMPARE(f.text(QStringLiteral("chartTitle")), QStringLiteral("Rate History"));
        QCOMPARE(accessibleName(f.item(QStringLiteral("chartBack"))), QStringLiteral("Back"));
        QCOMPARE(accessibleName(f.item(QStringLiteral("chartPeriod_6"))), QStringLiteral("Five years"));
        QCOMPARE(accessibleName(f.item(QStringLiteral("chartRefresh"))), QStringLiteral("Reload"));
        QCOMPARE(f.text(QStringLiteral("chartDataSource")), QStringLiteral("Data from Yahoo Finance"));
        QCOMPARE(f.item(QStringLiteral("chartHeader"))->property("color").value<QColor>(), QColor(0, 121, 255));
        QCOMPARE(f.item(QStringLiteral("chartCard"))->property("color").value<QColor>(), QColor(255, 255, 255));

        sharedLanguageHelper().loadLanguage(QStringLiteral("de"));
        QCOMPARE(f.text(QStringLiteral("chartTitle")), QStringLiteral("Kursverlauf"));
        QCOMPARE(f.text(QStringLiteral("chartHigh")), QStringLiteral("Hoch: 1.1"));
        QCOMPARE(accessibleName(f.item(QStringLiteral("chartBack"))), QStringLiteral("Zurück"));
        QCOMPARE(accessibleName(f.item(QStringLiteral("chartPeriod_6"))), QStringLiteral("Fünf Jahre"));

        QXCellHelper::share()->setAppearance(QXCellHelper::Appearance::Dark);
        QCOMPARE(f.screen.screen->property("color").value<QColor>(), QColor(0, 0, 0));
        QCOMPARE(f.item(QStringLiteral("chartCard"))->property("color").value<QColor>(), QColor(28, 28, 30));
        QCOMPARE(f.item(QStringLiteral("chartLow"))->property("color").value<QColor>(), QColor(255, 255, 255));
        QCOMPARE(f.item(QStringLiteral("chartDataSource"))->property("color").value<QColor>(), QColor(152, 152, 159));
    }
};

QTEST_MAIN(ChartTest)
#include "tst_chart.moc"
