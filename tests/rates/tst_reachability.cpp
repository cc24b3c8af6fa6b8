// The reachability watcher: only real flips reach the host, from any watcher.
#include "InterfaceReachability.h"
#include "NetworkInformationReachability.h"
#include "QXInternetCheckHelper.h"

#include <QSignalSpy>
#include <QTest>

namespace
{

/// A watcher whose state the test sets; every change of state is announced, repeated ones too.
class FakeReachability : public Reachability
{
public:
    // Holds the given status until announce() replaces it; nothing is polled and nothing happens
    // on a timer.
    explicit FakeReachability(NetworkStatus status) : m_status(status) { }

    NetworkStatus currentReachabilityStatus() const override { return m_status; }
    bool startNotifier() override
    {
        started = true;
        return true;
    }
    void stopNotifier() override { started = false; }

    // Stores the status and emits reachabilityChanged() even when it equals the old one, so
    // filtering out repeats is left to whoever listens.
    void announce(NetworkStatus status)
    {
        m_status = status;
        emit reachabilityChanged();
    }

    // Set by startNotifier() and cleared by stopNotifier(); the tests read it to see that the
    // helper started the watcher it was handed.
    bool started = false;

private:
    NetworkStatus m_status;
};

} // namespace

// Checks that QXInternetCheckHelper turns a watcher's raw change signals into
// internetStatusDidChanged only when reachable versus not reachable flips, whether the watcher is
// the fake one, the interface poller or the platform's.
class ReachabilityTest : public QObject
{
    Q_OBJECT

private slots:
    // Statuses are stored as int columns and cast back to Reachability::NetworkStatus in the test;
    // heard lists the helper's internetEnable() at each expected flip, in order.
    void onlyFlipsAreAnnounced_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<QList<int>>("announced");
        QTest::addColumn<QList<bool>>("heard");

        const int off = Reachability::NotReachable;
        const int wifi = Reachability::ReachableViaWiFi;
        const int mobile = Reachability::ReachableViaWWAN;
        // Trace: from WiFi, WiFi and mobile both stay reachable so nothing is heard, the first off
        // flips to false, the second off repeats it, and WiFi flips back to true, giving {false,
        // true}.
        QTest::newRow("starts reachable, repeats ignored")
            << wifi << QList<int> {wifi, mobile, off, off, wifi} << QList<bool> {false, true};
        // From off: off repeats, mobile flips to true, WiFi stays reachable, off flips to false,
        // giving {true, false}.
        QTest::newRow("starts unreachable") << off << QList<int> {off, mobile, wifi, off} << QList<bool> {true, false};
        // WiFi and mobile count alike as reachable, so moving between them from mobile is never a
        // flip.
        QTest::newRow("nothing changes") << mobile << QList<int> {wifi, mobile} << QList<bool> {};
    }

    void onlyFlipsAreAnnounced()
    {
        QFETCH(int, initial);
        QFETCH(QList<int>, announced);
        QFETCH(QList<bool>, heard);

        // A raw pointer is kept before ownership moves into the helper, so the test can still
        // drive the watcher that the helper now owns.
        auto owned = std::make_unique<FakeReachability>(Reachability::NetworkStatus(initial));
        FakeReachability *reachability = owned.get();
        QXInternetCheckHelper helper(std::move(owned));
        QCOMPARE(helper.internetReachability(), reachability);
        QVERIFY(reachability->started);
        // The helper reads the current status when it takes the watcher, so internetEnable() is
        // right before any signal arrives.
        QCOMPARE(helper.internetEnable(), initial != Reachability::NotReachable);

        QList<bool> flips;
        // The lambda runs inside the emit in announce(), so flips is complete as soon as the loop
        // ends; each call also checks that the sender argument is the helper itself.
        connect(&helper, &QXInternetCheckHelper::internetStatusDidChanged, this, [&](QXInternetCheckHelper *sender) {
            QCOMPARE(sender, &helper);
            flips << sender->internetEnable();
        });
        for (int status : announced)
            reachability->announce(Reachability::NetworkStatus(status));
        QCOMPARE(flips, heard);
    }

    void hostGoneEndsTheConnection()
    {
        auto owned = std::make_unique<FakeReachability>(Reachability::ReachableViaWiFi);
        FakeReachability *reachability = owned.get();
        QXInternetCheckHelper helper(std::move(owned));
        int heard = 0;
        {
            QObject host;
            // The connection's context object is host; when host is destroyed at the end of the
            // block Qt drops the connection, so the later flip back to reachable is not counted
            // while the helper still follows it.
            connect(&helper, &QXInternetCheckHelper::internetStatusDidChanged, &host, [&] { ++heard; });
            reachability->announce(Reachability::NotReachable);
        }
        reachability->announce(Reachability::ReachableViaWiFi);
        QCOMPARE(heard, 1);
        QVERIFY(helper.internetEnable());
    }

    void interfaceWatcherAnnouncesChanges()
    {
        bool connected = true;
        // Polls the callback every 10 ms; the captured flag stands for the interface state the
        // test switches.
        InterfaceReachability reachability(std::chrono::milliseconds(10), [&connected] { return connected; });
        // A connected interface is reported as ReachableViaWiFi, even before the notifier starts.
        QCOMPARE(reachability.currentReachabilityStatus(), Reachability::ReachableViaWiFi);
        QSignalSpy changes(&reachability, &Reachability::reachabilityChanged);
        QVERIFY(reachability.startNotifier());

        connected = false;
        // QTRY_COMPARE keeps processing events until a poll has seen the change or the timeout
        // ends.
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(reachability.currentReachabilityStatus(), Reachability::NotReachable);
        // The same answer again is no change.
        QTest::qWait(50);
        QCOMPARE(changes.size(), 1);
        connected = true;
        QTRY_COMPARE(changes.size(), 2);
        QCOMPARE(reachability.currentReachabilityStatus(), Reachability::ReachableViaWiFi);

        // After stopNotifier() no poll runs, so the flag going back to disconnected stays unseen
        // through the 50 ms wait.
        reachability.stopNotifier();
        connected = false;
        QTest::qWait(50);
        QCOMPARE(changes.size(), 2);
    }

    void interfaceWatcherDrivesTheHelper()
    {
        bool connected = false;
        auto owned = std::make_unique<InterfaceReachability>(
            std::chrono::milliseconds(10), [&connected] { return connected; });
        // No startNotifier() call is made here; the helper must start the watcher itself, or the
        // flip to connected would never be polled.
        QXInternetCheckHelper helper(std::move(owned));
        QVERIFY(!helper.internetEnable());
        QSignalSpy flips(&helper, &QXInternetCheckHelper::internetStatusDidChanged);
        connected = true;
        QTRY_COMPARE(flips.size(), 1);
        QVERIFY(helper.internetEnable());
    }

    void platformWatcherAnswers()
    {
        // Whatever this machine offers: the platform's network information or the interface watcher.
        QXInternetCheckHelper helper;
        // The helper made without a watcher must still hold one, and its internetEnable() must
        // agree with that watcher's current status.
        QVERIFY(helper.internetReachability());
        QCOMPARE(helper.internetEnable(),
            helper.internetReachability()->currentReachabilityStatus() != Reachability::NotReachable);
        // When create() yields no platform watcher, the helper is expected to have fallen back to
        // the interface poller.
        if (!NetworkInformationReachability::create())
            QVERIFY(qobject_cast<InterfaceReachability *>(helper.internetReachability()));
    }
};

// A GUI-less test application is enough: the watchers only need an event loop and timers.
QTEST_GUILESS_MAIN(ReachabilityTest)
#include "tst_reachability.moc"
