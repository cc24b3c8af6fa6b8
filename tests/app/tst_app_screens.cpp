// The window's answers to the main screen's navigation: the add-currency screen as a sheet (a dialog on a wide
// window) whose done applies the edit with one refresh, and the chart pushed from a row's chart button and left
// with back. The real application offscreen, its rate service on 127.0.0.1.
#include "AppFixture.h"
#include "BackgroundQueue.h"
#include "QXAddCurrencyController.h"
#include "QXCurrencyItemModel.h"
#include "QmlWarnings.h"
#include "TestHttpServer.h"

#include <QLoggingCategory>
#include <QStandardPaths>

#include <atomic>

namespace
{

// Posts a marker job to the shared background queue and spins the event loop for up to 30 seconds
// until it has run. Returns false on timeout. The tests call it before the final look at the
// server's request log, so the log is read only after the queue has reached the marker.
bool drainBackgroundQueue()
{
    // The flag is shared with the job rather than captured by reference, so it stays alive if the
    // wait times out and this function returns before the job runs.
    auto drained = std::make_shared<std::atomic<bool>>(false);
    BackgroundQueue::global().async([drained] { drained->store(true); });
    return QTest::qWaitFor([&] { return drained->load(); }, 30000);
}

// Builds the request target the test server logs for a symbol and range, with the last argument
// always "1d". Expected request lists are compared against these strings.
QString fiat(const QString &symbol, const QString &range)
{
    return TestHttpServer::fiatTarget(symbol, range, QStringLiteral("1d"));
}

} // namespace

class AppScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
        clearProxyVariables();
    }

    void init() { failOnQmlWarnings(); }

    // Two rows: the phone size expects a sheet filling the window from the top, and the tablet
    // size expects a smaller dialog centred in it.
    void addCurrencyOpensAsASheetAndDoneAppliesTheEdit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("phone: full height") << ScreenshotRunner::kPhone << false;
        QTest::newRow("wide window: a dialog") << ScreenshotRunner::kTablet << true;
    }

    void addCurrencyOpensAsASheetAndDoneAppliesTheEdit()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dialog);
        TestHttpServer server;
        server.setFallback(TestHttpServer::Reply::fixture(QStringLiteral("usdeur_3mo.json")));
        AppFixture f(server.root());
        QVERIFY(f.start(QStringLiteral("USD,EUR,JPY")));
        // The short wait after the resize lets the window lay itself out at the new size before
        // the add button is clicked.
        f.window()->resize(size);
        QTest::qWait(100);

        f.click(f.item(QStringLiteral("addButton")));
        QTRY_VERIFY(f.item(QStringLiteral("addCurrencyScreen")));
        QQuickItem *sheet = f.item(QStringLiteral("addCurrencyScreen"));
        // QTRY because the sheet animates into place. A dialog is expected at its rounded vertical
        // centre: for example, a 1000-high window and a 600-high sheet give y 200. A full-height
        // sheet is expected at y 0.
        QTRY_COMPARE(sheet->mapToScene(QPointF(0, 0)).y(),
            dialog ? std::round((size.height() - sheet->height()) / 2) : 0.0); // risen fully
        // Both dimensions are smaller than the window exactly when the row expects a dialog, and
        // equal-or-larger otherwise.
        QCOMPARE(sheet->width() < f.window()->width(), dialog);
        QCOMPARE(sheet->height() < f.window()->height(), dialog);

        QQuickItem *list = f.item(QStringLiteral("addCurrencyList"));
        // The screen exposes its controller as a plain QObject property. A failed cast gives null
        // and stops the test here.
        auto *controller = qobject_cast<QXAddCurrencyController *>(sheet->property("controller").value<QObject *>());
        QVERIFY(controller);
        const int gbp = qobject_cast<QXCurrencyItemModel *>(controller->currencyModel())->rowOfCode("GBP");
        // Scrolls the GBP row into view and forces layout now, so its delegate exists and the
        // lookup by object name finds it before the click.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, gbp), Q_ARG(int, 1));
        QMetaObject::invokeMethod(list, "forceLayout");
        f.click(f.item(QStringLiteral("addCurrencyRow_GBP")));
        // Tapping the row updates the profile's list at once.
        QCOMPARE(f.services().profile.oftenCurrency(), QStringLiteral("USD,EUR,JPY,GBP"));
        // The main list changes only when the screen is done.
        QCOMPARE(f.rowCodes(), QStringList({"USD", "EUR", "JPY"}));

        f.click(f.item(QStringLiteral("addCurrencyDone")));
        QTRY_VERIFY(!f.item(QStringLiteral("addCurrencyScreen")));
        QCOMPARE(f.rowCodes(), QStringList({"USD", "EUR", "JPY", "GBP"}));
        QTRY_VERIFY(f.item(QStringLiteral("currencyRow_GBP")));

        // One refresh of the new list, whatever the sheet's closing reports.
        const QStringList refresh {fiat("USDEUR=x", "3mo"), fiat("USDJPY=x", "3mo"), fiat("USDGBP=x", "3mo")};
        // QTRY waits for the three requests: one for each non-first code, paired with USD, on the
        // "3mo" range. The pause and the queue drain then give any second refresh time to start,
        // and the repeated comparison would show it as extra requests.
        QTRY_COMPARE(server.requests(), refresh);
        QTest::qWait(200);
        QVERIFY(drainBackgroundQueue());
        QCOMPARE(server.requests(), refresh);
    }

    void closingTheSheetWithoutAChangeStartsNoRefresh()
    {
        TestHttpServer server;
        AppFixture f(server.root());
        QVERIFY(f.start(QStringLiteral("USD,EUR,JPY")));
        f.click(f.item(QStringLiteral("addButton")));
        QTRY_VERIFY(f.item(QStringLiteral("addCurrencyScreen")));
        // The pause lets the sheet finish opening before Escape is sent.
        QTest::qWait(400);
        QTest::keyClick(f.window(), Qt::Key_Escape);
        QTRY_VERIFY(!f.item(QStringLiteral("addCurrencyScreen")));
        QVERIFY(drainBackgroundQueue());
        // Closing without a change sends no requests and leaves the rows as they were.
        QCOMPARE(server.requests(), QStringList {});
        QCOMPARE(f.rowCodes(), QStringList({"USD", "EUR", "JPY"}));
    }

    void theChartOpensFromARowAndBackReturns()
    {
        TestHttpServer server;
        // Only the 6-month USD/JPY target has a reply here, so the chart's data must come from
        // that one request.
        server.setReply(fiat(QStringLiteral("USDJPY=x"), QStringLiteral("6mo")),
            TestHttpServer::Reply::fixture(QStringLiteral("usdjpy_3mo.json")));
        AppFixture f(server.root());
        QVERIFY(f.start(QStringLiteral("USD,EUR,JPY")));

        QQuickItem *row = f.item(QStringLiteral("currencyRow_JPY"));
        f.click(ScreenshotRunner::findItem(row, QStringLiteral("rowChartButton")));
        QTRY_VERIFY(f.item(QStringLiteral("chartScreen")));
        QQuickItem *stack = f.item(QStringLiteral("stackView"));
        // Depth 2 means the chart sits on top of the main screen.
        QCOMPARE(stack->property("depth").toInt(), 2);
        QCOMPARE(f.item(QStringLiteral("chartSourceCode"))->property("text").toString(), QStringLiteral("USD"));
        QCOMPARE(f.item(QStringLiteral("chartTargetCode"))->property("text").toString(), QStringLiteral("JPY"));
        // QTRY because the high label fills in only after the download is parsed.
        QTRY_VERIFY(f.item(QStringLiteral("chartHigh"))->property("text").toString().startsWith(u"High: 1"));
        QCOMPARE(server.requests(), QStringList {fiat(QStringLiteral("USDJPY=x"), QStringLiteral("6mo"))});

        // The wait lets the push transition end before back is clicked, and depth 1 afterwards
        // means only the main screen remains.
        QTest::qWait(500);
        f.click(f.item(QStringLiteral("chartBack")));
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        QTRY_VERIFY(!f.item(QStringLiteral("chartScreen")));
    }
};

QTEST_MAIN(AppScreensTest)
#include "tst_app_screens.moc"
