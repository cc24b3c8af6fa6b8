// The chart controller's loads across threads, without a screen, so that ThreadSanitizer can follow them (the
// QML engine's own threads are beyond it): a period chosen while another loads, leaving, and destruction, with
// the downloads on the background queue against TestHttpServer on 127.0.0.1.
#include "BackgroundQueue.h"
#include "QXChartController.h"
#include "QXUtility.h"
#include "StoreFixture.h"
#include "TestHttpServer.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace
{

using Reply = TestHttpServer::Reply;

// The six-month reply closes at 0.5 and 0.6 and the one-year reply below at 0.8 and 0.9, so a
// highest rate of 0.9 shows that the one-year answer is the one drawn.
const QByteArray kSixMonths = R"({"chart":{"result":[{"timestamp":[1709647620,1709734020],)"
                              R"("indicators":{"quote":[{"close":[0.5,0.6]}]}}],"error":null}})";
const QByteArray kOneYear = R"({"chart":{"result":[{"timestamp":[1709647620,1709734020],)"
                            R"("indicators":{"quote":[{"close":[0.8,0.9]}]}}],"error":null}})";

// Builds the request target the server matches for the USD-to-EUR series over `range` at daily
// interval, the key under which each reply is set.
QString fiat(const QString &range)
{
    return TestHttpServer::fiatTarget(QStringLiteral("USDEUR=x"), range, QStringLiteral("1d"));
}

// Queues a task that flips a flag on the global background queue and spins the event loop until it
// has run, returning false after 30 seconds. The flag sits in a shared pointer copied into the
// task, so it outlives this call if the wait times out and the task runs later.
bool drainBackgroundQueue()
{
    auto drained = std::make_shared<std::atomic<bool>>(false);
    BackgroundQueue::global().async([drained] { drained->store(true); });
    return QTest::qWaitFor([&] { return drained->load(); }, 30000);
}

} // namespace

class ChartLoadsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Mutes info-level messages of the tivora categories, which would otherwise flood the test
        // output.
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
        clearProxyVariables();
    }

    void loadsNeverOverlapAndLeavingDropsThem_data()
    {
        QTest::addColumn<QString>("action");
        // firstHangs chooses whether the six-month request stalls at the server, so the action
        // meets a load in flight, or gets its answer, so the action races the reply on its way
        // back.
        QTest::addColumn<bool>("firstHangs");
        QTest::newRow("another period, the first request hanging") << "period" << true;
        QTest::newRow("another period, the first answer coming") << "period" << false;
        QTest::newRow("back, the request hanging") << "back" << true;
        QTest::newRow("back, the answer coming") << "back" << false;
        QTest::newRow("destroyed, the request hanging") << "destroy" << true;
        QTest::newRow("destroyed, the answer coming") << "destroy" << false;
    }

    void loadsNeverOverlapAndLeavingDropsThem()
    {
        QFETCH(QString, action);
        QFETCH(bool, firstHangs);
        TestHttpServer server;
        server.setReply(fiat(QStringLiteral("6mo")),
            firstHangs ? Reply::of(TestHttpServer::Action::Stall) : Reply::json(kSixMonths));
        server.setReply(fiat(QStringLiteral("1y")), Reply::json(kOneYear));

        QTemporaryDir dir;
        StoreFixture store(dir.path());
        store.open();
        store.profile.setFromCurrency(QStringLiteral("USD"));
        QXUtility utility(store.dbHelper, store.profile);
        utility.setRateServiceSettings(server.settings());
        auto controller = std::make_unique<QXChartController>(
            utility, store.profile, nullptr, *store.dbHelper.getCurrencyByShortName(QStringLiteral("EUR")));
        QSignalSpy loading(controller.get(), &QXChartController::loadingChanged);

        controller->viewDidAppear();
        // With a stalling reply, wait until the server has the request, so the action below really
        // meets a load in flight rather than one not yet sent.
        if (firstHangs)
            QTRY_COMPARE(server.requests().size(), 1);
        if (action == u"period")
            controller->scChart_Changed(4);
        else if (action == u"back")
            controller->btnBack_Click();
        else
            controller.reset();

        // Lets every download already queued finish, then waits a further 50 ms, processing
        // events, so that results posted back to the main thread land before the checks.
        QVERIFY(drainBackgroundQueue());
        QTest::qWait(50);
        // When the controller was destroyed there is nothing left to check; the row passes if the
        // teardown, with a download still queued or answered, neither crashed nor was reported by
        // ThreadSanitizer.
        if (!controller)
            return;
        if (action == u"period") {
            // After a period change the one-year answer wins whatever the six-month request did:
            // its highest close 0.9 and its two points.
            QTRY_VERIFY(!controller->loading());
            QCOMPARE(controller->dHighRate(), 0.9);
            QCOMPARE(controller->pointCount(), 2);
        } else {
            // After going back nothing is loading and no point is drawn, even when the six-month
            // answer arrived.
            QVERIFY(!controller->loading());
            QCOMPARE(controller->pointCount(), 0);
        }
        // Exactly two loadingChanged signals, one on and one off, in every row: a second load
        // never toggles the flag on its own.
        QCOMPARE(loading.size(), 2);
        QVERIFY(!controller->refreshVisible());
    }
};

QTEST_MAIN(ChartLoadsTest)
#include "tst_chartloads.moc"
