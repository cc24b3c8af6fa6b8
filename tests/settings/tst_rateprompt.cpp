// The review prompt: when it asks, what its dialog offers, and that an answer holds across restarts.

#include "QXRateHelper.h"
#include "QXRateView.h"
#include "QXUserDefaults.h"
#include "SettingsFixture.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace
{

// Every Launch uses the same ID, so the stored key for the rated flag is the same on each start,
// and a later Launch over the same directory reads what an earlier one wrote.
const QString kApplicationID = QStringLiteral("6000000001");

// Returns the URL of a blank QML screen under the test directory as text. Launch and
// theDialogAnswersOnce load it into a window so that the dialog has an item to be placed on.
QString blankScreen()
{
    return QUrl::fromLocalFile(QStringLiteral(TIVORA_TEST_DIR "/Blank.qml")).toString();
}

/// One launch of the application: the user defaults, the prompt helper with a timer the test fires by hand,
/// and a window to show the dialog in.
class Launch
{
public:
    // Both launches in one test read and write the same defaults.ini in the given directory, which
    // is how a restart is made. The helper gets the defaults in its initializer, so defaults must
    // stay declared before helper. The presenter and the tests reach host, links and opener only
    // after the constructor has run.
    explicit Launch(const QString &directory)
        : defaults(QDir(directory).filePath(QStringLiteral("defaults.ini"))), helper(defaults)
    {
        helper.initWithApplicationID(kApplicationID);
        // No real timer is started: the delay and the task are only recorded. A scheduled prompt
        // stays in pending until fireTimers runs it, so a test can check the state between the
        // request and the dialog.
        helper.setDelayedRunner([this](std::chrono::milliseconds delay, std::function<void()> task) {
            delays.append(delay);
            pending.append(std::move(task));
        });
        helper.setLinkOpener(&opener);
        helper.setStoreLinks(links);
        // Returning false stands for having no screen, which lets
        // withoutAScreenTheCountersStillRestart check the helper's state after a refusal.
        // Otherwise the result is whether showInView returned a view, and the view takes the
        // completion.
        helper.setPresenter([this](const QXRateHelper::Prompt &prompt, std::function<void(bool)> completion) {
            if (!windowShown)
                return false;
            return QXRateView::showInView(host.screen.get(),
                       prompt.title,
                       prompt.message,
                       prompt.cancelTitle,
                       prompt.okTitle,
                       std::move(completion))
                != nullptr;
        });
        // Holds the error text from loading the blank screen. The tests expect an empty string.
        loadError = host.load(QUrl(blankScreen()), nullptr);
    }

    /// A return to the foreground, as the application delegate handles it.
    void returnToForeground()
    {
        // Each return counts one open, then asks with true, so the helper asks by the open count.
        // The arguments are title, message, OK title, remind title and no-thanks title. The tests
        // see the remind title on the first prompt and the no-thanks title on the prompt after a
        // remind.
        helper.addOpenTime();
        helper.show(true,
            QStringLiteral("Enjoying it?"),
            QStringLiteral("Please rate it."),
            QStringLiteral("Rate Now"),
            QStringLiteral("Remind Me Later"),
            QStringLiteral("No, Thanks"));
    }

    /// Fires the timers that are due.
    void fireTimers()
    {
        // The list is moved out and left empty before any task runs. A task that schedules another
        // one adds it to the new list, so it runs on the next call and not in this loop.
        const auto tasks = std::exchange(pending, {});
        for (const auto &task : tasks)
            task();
    }

    // Null when no item named rateView exists. The tests use this to see that the dialog has gone.
    QQuickItem *dialog() const { return host.item(QStringLiteral("rateView")); }

    /// Answers the dialog on screen and waits until it is gone.
    bool answer(bool ok)
    {
        QQuickItem *view = dialog();
        // With no dialog on screen nothing is clicked and the answer fails.
        if (!view)
            return false;
        host.click(host.item(ok ? QStringLiteral("rateViewOk") : QStringLiteral("rateViewCancel")));
        // The view goes away only after it fades out, so this waits up to 3000 ms. It returns
        // false if the dialog is still there then.
        return QTest::qWaitFor([this] { return dialog() == nullptr; }, 3000);
    }

    QXUserDefaults defaults;
    QXRateHelper helper;
    RecordingLinkOpener opener;
    QXStoreLinks links = QXStoreLinks::defaults();
    QList<std::chrono::milliseconds> delays;
    QList<std::function<void()>> pending;
    // When a test sets this to false, the presenter refuses to show and returns false.
    bool windowShown = true;
    ScreenWindow host {QSize(390, 700)};
    QString loadError;
};

// An empty string for a missing item makes the comparison fail instead of crashing the test.
QString textOf(const ScreenWindow &host, const QString &name)
{
    QQuickItem *item = host.item(name);
    return item ? item->property("text").toString() : QString();
}

} // namespace

class RatePromptTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // In test mode the standard paths point away from the user's real locations. The info logs
        // are filtered out, and the shared language helper is made once before any test runs.
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
        sharedLanguageHelper();
    }

    // A warning about a QML file fails the test.
    void init() { failOnQmlWarnings(); }

    void laterThenNoThanks()
    {
        QTemporaryDir dir;
        {
            Launch launch(dir.path());
            QCOMPARE(launch.loadError, QString());
            QSignalSpy willShow(&launch.helper, &QXRateHelper::rateViewWillShow);

            // The loop runs for i from 1 to 9, so there are nine returns. None of them reaches the
            // count, and nothing is scheduled.
            for (int i = 1; i < 10; ++i)
                launch.returnToForeground();
            QCOMPARE(willShow.size(), 0);
            QVERIFY(launch.pending.isEmpty());

            // The tenth return: the keyboard is told at once, the dialog comes one second later.
            launch.returnToForeground();
            QCOMPARE(willShow.size(), 1);
            // Exactly one task is scheduled, with a delay of 1000 ms. The dialog is missing until
            // the test fires it.
            QCOMPARE(launch.delays, QList<std::chrono::milliseconds>({std::chrono::milliseconds(1000)}));
            QVERIFY(!launch.dialog());
            launch.fireTimers();
            QVERIFY(launch.dialog());
            QCOMPARE(textOf(launch.host, QStringLiteral("rateViewTitle")), QStringLiteral("Enjoying it?"));
            QCOMPARE(textOf(launch.host, QStringLiteral("rateViewMessage")), QStringLiteral("Please rate it."));
            QCOMPARE(launch.host.item(QStringLiteral("rateViewOk"))->property("text").toString(),
                QStringLiteral("Rate Now"));
            QCOMPARE(launch.host.item(QStringLiteral("rateViewCancel"))->property("text").toString(),
                QStringLiteral("Remind Me Later"));
            // Making the request resets the open count to zero, both in memory and in the stored
            // value.
            QCOMPARE(launch.helper.openTime(), 0.0);
            QCOMPARE(launch.defaults.valueForKey(QXRateHelper::kOpenTimeKey).toDouble(), 0.0);

            // Returns while the dialog is up ask nothing more.
            launch.returnToForeground();
            QCOMPARE(willShow.size(), 1);

            // On the first prompt cancel is "Remind Me Later". It sets the remind state, does not
            // mark the app as rated and opens no link.
            QVERIFY(launch.answer(false));
            QVERIFY(launch.helper.isLastRemind());
            QVERIFY(!launch.helper.rated());
            QVERIFY(launch.opener.opened.isEmpty());
        }

        // The later button moves the next request to twenty further returns, also across a restart.
        {
            Launch launch(dir.path());
            // The remind state is read back from the file the first launch wrote.
            QVERIFY(launch.helper.isLastRemind());
            QSignalSpy willShow(&launch.helper, &QXRateHelper::rateViewWillShow);
            // One return was counted while the first dialog was up.
            for (int i = 2; i < 20; ++i)
                launch.returnToForeground();
            QCOMPARE(willShow.size(), 0);
            // This return is the twentieth counted since the reset, which brings the second
            // request.
            launch.returnToForeground();
            QCOMPARE(willShow.size(), 1);
            launch.fireTimers();
            QCOMPARE(launch.host.item(QStringLiteral("rateViewCancel"))->property("text").toString(),
                QStringLiteral("No, Thanks"));
            // After a remind, cancel is "No, Thanks". It marks the app as rated, still opens
            // nothing, and then forty more returns ask nothing.
            QVERIFY(launch.answer(false));
            QVERIFY(launch.helper.rated());
            QVERIFY(launch.opener.opened.isEmpty());

            for (int i = 0; i < 40; ++i)
                launch.returnToForeground();
            QCOMPARE(willShow.size(), 1);
        }

        // A third launch over the same directory: the stored rated flag stops every prompt. Forty
        // returns leave nothing scheduled.
        Launch restarted(dir.path());
        QVERIFY(restarted.helper.rated());
        QSignalSpy willShow(&restarted.helper, &QXRateHelper::rateViewWillShow);
        for (int i = 0; i < 40; ++i)
            restarted.returnToForeground();
        QCOMPARE(willShow.size(), 0);
        QVERIFY(restarted.pending.isEmpty());
    }

    void okOnTheFirstPromptRates_data()
    {
        QTest::addColumn<bool>("reviewPageOpens");
        QTest::newRow("review page") << true;
        QTest::newRow("store page when the review page cannot open") << false;
    }

    // Ten returns from a fresh start reach the count. In the fallback row the review URL is made
    // to fail. The recording opener then lists only the product page, so exactly one URL opened in
    // either row.
    void okOnTheFirstPromptRates()
    {
        QFETCH(bool, reviewPageOpens);
        QTemporaryDir dir;
        {
            Launch launch(dir.path());
            if (!reviewPageOpens)
                launch.opener.failingUrls.append(launch.links.reviewPageUrl().toString());
            for (int i = 0; i < 10; ++i)
                launch.returnToForeground();
            launch.fireTimers();
            QVERIFY(launch.answer(true));
            QVERIFY(launch.helper.rated());
            QCOMPARE(launch.opener.opened,
                QList<QUrl>({reviewPageOpens ? launch.links.reviewPageUrl() : launch.links.productPageUrl()}));
            QCOMPARE(launch.links.reviewPageUrl().query(), QStringLiteral("action=write-review"));
        }
        Launch restarted(dir.path());
        QVERIFY(restarted.helper.rated());
        // The rated flag is stored under the prefix followed by the application ID.
        QVERIFY(restarted.defaults.boolForKey(QStringLiteral("qx_rate_rated_") + kApplicationID));
        for (int i = 0; i < 30; ++i)
            restarted.returnToForeground();
        QVERIFY(restarted.pending.isEmpty());
    }

    // The presenter refuses here, but the counters are still reset. The open count is zero, no
    // prompt is pending and the remind state stays off, so the next request comes after ten
    // returns and not twenty.
    void withoutAScreenTheCountersStillRestart()
    {
        QTemporaryDir dir;
        Launch launch(dir.path());
        launch.windowShown = false;
        for (int i = 0; i < 10; ++i)
            launch.returnToForeground();
        launch.fireTimers();
        QVERIFY(!launch.dialog());
        QCOMPARE(launch.helper.openTime(), 0.0);
        QVERIFY(!launch.helper.promptPending());
        QVERIFY(!launch.helper.isLastRemind());

        // Ten more returns ask again.
        launch.windowShown = true;
        QSignalSpy willShow(&launch.helper, &QXRateHelper::rateViewWillShow);
        for (int i = 0; i < 10; ++i)
            launch.returnToForeground();
        QCOMPARE(willShow.size(), 1);
        launch.fireTimers();
        QVERIFY(launch.dialog());
    }

    void storedStateAndUseTime()
    {
        QTemporaryDir dir;
        {
            Launch launch(dir.path());
            // A new installation writes its state at once.
            QVERIFY(launch.defaults.containsKey(QStringLiteral("qx_rate_rated_") + kApplicationID));
            QVERIFY(launch.defaults.containsKey(QXRateHelper::kUseTimeKey));
            QVERIFY(launch.defaults.containsKey(QXRateHelper::kOpenTimeKey));
            QVERIFY(launch.defaults.containsKey(QXRateHelper::kLastRemindKey));
            QCOMPARE(launch.helper.rateKey(), QStringLiteral("qx_rate_rated_") + kApplicationID);

            // The clock lambda captures now by reference, so moving now moves the helper's clock.
            // Six minutes between beginTiming and endTiming give a use time of 6.
            QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
            launch.helper.setClock([&now] { return now; });
            launch.helper.beginTiming();
            now = now.addSecs(6 * 60);
            launch.helper.endTiming();
            QCOMPARE(launch.helper.useTime(), 6.0f);
            for (int i = 0; i < 3; ++i)
                launch.helper.addOpenTime();
        }
        // The restarted helper reads back the use time of 6 and the open count of 3.
        Launch launch(dir.path());
        QCOMPARE(launch.helper.useTime(), 6.0f);
        QCOMPARE(launch.helper.openTime(), 3.0);

        // By minutes of use: ten minutes ask.
        QSignalSpy willShow(&launch.helper, &QXRateHelper::rateViewWillShow);
        auto showByTime = [&launch] {
            // With false the helper asks by minutes of use. The stored 6 minutes are below ten, so
            // nothing is asked.
            launch.helper.show(false,
                QStringLiteral("t"),
                QStringLiteral("m"),
                QStringLiteral("ok"),
                QStringLiteral("later"),
                QStringLiteral("no"));
        };
        showByTime();
        QCOMPARE(willShow.size(), 0);
        QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        launch.helper.setClock([&now] { return now; });
        launch.helper.beginTiming();
        // Four more minutes make 6 + 4 = 10, which brings the request. Once the prompt is shown,
        // both counters read zero.
        now = now.addSecs(4 * 60);
        launch.helper.endTiming();
        showByTime();
        QCOMPARE(willShow.size(), 1);
        launch.fireTimers();
        QCOMPARE(launch.helper.useTime(), 0.0f);
        QCOMPARE(launch.helper.openTime(), 0.0);
        QVERIFY(launch.dialog());
    }

    void theDialogAnswersOnce()
    {
        ScreenWindow host(QSize(390, 700));
        QCOMPARE(host.load(QUrl(blankScreen()), nullptr), QString());
        QList<bool> answers;
        // Calls showInView directly, with no helper. The completion records each answer it gets.
        QQuickItem *view = QXRateView::showInView(host.screen.get(),
            QStringLiteral("Title"),
            QStringLiteral("Message"),
            QStringLiteral("Later"),
            QStringLiteral("OK"),
            [&answers](bool ok) { answers.append(ok); });
        QVERIFY(view);
        auto *card = host.item(QStringLiteral("rateViewCard"));
        QCOMPARE(card->width(), 300.0);
        QCOMPARE(host.item(QStringLiteral("rateViewOk"))->height(), 45.0);

        // Both buttons, one after the other: only the first answer counts.
        host.click(host.item(QStringLiteral("rateViewOk")));
        host.click(host.item(QStringLiteral("rateViewCancel")));
        QVERIFY(answers.isEmpty()); // the card fades out first
        // Only after the item has gone does the list hold exactly one answer, from the OK button
        // that was clicked first.
        QTRY_VERIFY(!host.item(QStringLiteral("rateView")));
        QCOMPARE(answers, QList<bool>({true}));

        // The warning is expected, and a null screen gives a null view.
        QTest::ignoreMessage(QtWarningMsg, "no screen to show the review prompt on");
        QVERIFY(!QXRateView::showInView(nullptr, {}, {}, {}, {}, [](bool) {}));
    }
};

QTEST_MAIN(RatePromptTest)
#include "tst_rateprompt.moc"
