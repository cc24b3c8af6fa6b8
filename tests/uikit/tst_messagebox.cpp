// The message boxes driven over a real QML screen, offscreen: the wait overlay's fades and the order in which
// its callbacks run, the toast and the one-button alert.

#include "QXMessageBox.h"

#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtTest>

using State = QXMessageBox::ScreenWaitState;

namespace
{

// Null-safe, since toastItem() or screenWaitItem() may be passed in after their item has gone;
// searches depth-first, the item itself first.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QPoint centreOf(QQuickItem *item)
{
    // The centre of the item in window coordinates, where test clicks are aimed.
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

class TstMessageBox : public QObject
{
    Q_OBJECT

private:
    // A new view per test, made in init and dropped in cleanup, so every test starts with a fresh
    // Host.qml whose clicks count is 0.
    std::unique_ptr<QQuickView> m_view;
    // Host.qml's root item, the parent the tests give the overlay, the toast and the alert.
    QQuickItem *root() const { return m_view->rootObject(); }

    // Keeps a picture of the screen when TIVORA_SCREENSHOT_DIR names a directory, to look at.
    void saveShot(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("TIVORA_SCREENSHOT_DIR");
        // Without the variable no file is written.
        if (!dir.isEmpty())
            QVERIFY(m_view->grabWindow().save(dir + u'/' + name + QStringLiteral(".png")));
    }

    // Records the overlay's states and signals, in order, into `events`.
    static void record(QXMessageBox &box, QStringList &events)
    {
        // Connected with the box as context, so the connections end with the box. A state change
        // is logged by its enum key name, such as "FadingIn", and the two signals as "shown" and
        // "dismissed", giving one list to compare in order.
        connect(&box, &QXMessageBox::screenWaitStateChanged, &box, [&box, &events] {
            events << QString::fromLatin1(QMetaEnum::fromType<State>().valueToKey(int(box.screenWaitState())));
        });
        connect(&box, &QXMessageBox::screenWaitShown, &box, [&events] { events << QStringLiteral("shown"); });
        connect(&box, &QXMessageBox::screenWaitDismissed, &box, [&events] { events << QStringLiteral("dismissed"); });
    }

private slots:
    void init()
    {
        m_view = std::make_unique<QQuickView>();
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(TIVORA_TEST_DIR "/Host.qml")));
        QCOMPARE(m_view->status(), QQuickView::Ready);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void cleanup() { m_view.reset(); }

    // The whole life of the overlay: fade in, callback once fully in, fade out on dismiss, removal.
    void overlayCallbackRunsAfterTheFadeIn()
    {
        // A box with no parent, living on the test's stack.
        QXMessageBox box(nullptr);
        QStringList events;
        record(box, events);
        // A QPointer because the overlay is deleted once it has faded out. It is filled in right
        // after show returns, before the callback can run.
        QPointer<QQuickItem> overlay;
        // The callback dismisses the overlay itself, so this one test covers fade-in, callback,
        // fade-out and removal.
        const bool shown = box.showScreenWaitInParentView(root(), [&] {
            events << QStringLiteral("callback at opacity %1").arg(overlay->opacity());
            box.dismissScreenWait();
        });
        QVERIFY(shown);
        overlay = box.screenWaitItem();
        QVERIFY(overlay);
        QCOMPARE(overlay->parentItem(), root());
        QCOMPARE(overlay->size(), root()->size());
        // Only FadingIn has happened so far: the overlay starts transparent, and the callback
        // waits for the fade.
        QCOMPARE(overlay->opacity(), 0.0);
        QCOMPARE(events, QStringList {QStringLiteral("FadingIn")});
        // The fade is a 300 ms opacity animation owned by the box.
        auto *fade = box.findChild<QPropertyAnimation *>();
        QVERIFY(fade);
        QCOMPARE(fade->duration(), 300);
        QCOMPARE(fade->propertyName(), QByteArrayLiteral("opacity"));

        QTRY_VERIFY(events.contains(QStringLiteral("dismissed")));
        // The state reaches Shown before the shown signal, and the callback sees full opacity.
        // Dismissal moves through FadingOut and Hidden before the dismissed signal.
        const QStringList expected {QStringLiteral("FadingIn"),
            QStringLiteral("Shown"),
            QStringLiteral("shown"),
            QStringLiteral("callback at opacity 1"),
            QStringLiteral("FadingOut"),
            QStringLiteral("Hidden"),
            QStringLiteral("dismissed")};
        QCOMPARE(events, expected);
        // The item goes away some time after Hidden, so its removal is polled.
        QTRY_VERIFY(overlay.isNull());
        QCOMPARE(box.screenWaitItem(), nullptr);
    }

    void overlayBlocksTheScreenUntilDismissed()
    {
        QXMessageBox box(nullptr);
        // The third argument is the text the overlay shows.
        box.showScreenWaitInParentView(
            root(), [] {}, QStringLiteral("Upgrading"));
        QTRY_COMPARE(box.screenWaitState(), State::Shown);
        QCOMPARE(findItem(box.screenWaitItem(), QStringLiteral("screenWaitText"))->property("text").toString(),
            QStringLiteral("Upgrading"));
        saveShot(QStringLiteral("screen-wait"));
        // Host.qml counts clicks on its own area; with the overlay up, the click at (30, 30) never
        // reaches it.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(root()->property("clicks").toInt(), 0);

        box.dismissScreenWait();
        QTRY_COMPARE(box.screenWaitState(), State::Hidden);
        // Once the overlay is hidden the same click gets through, taking the count to 1.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(root()->property("clicks").toInt(), 1);
    }

    void aShowWhileFadingInQueuesItsCallback()
    {
        QXMessageBox box(nullptr);
        QStringList events;
        box.showScreenWaitInParentView(root(), [&] { events << QStringLiteral("first"); });
        QQuickItem *overlay = box.screenWaitItem();
        // A second show during the fade reuses the overlay and runs nothing yet.
        box.showScreenWaitInParentView(root(), [&] { events << QStringLiteral("second"); });
        QCOMPARE(box.screenWaitItem(), overlay);
        QVERIFY(events.isEmpty());
        // Both callbacks run in the order given once the fade ends, and the short wait shows that
        // neither runs a second time.
        QTRY_COMPARE(events, (QStringList {QStringLiteral("first"), QStringLiteral("second")}));
        QTest::qWait(50);
        QCOMPARE(events.size(), 2);
        QCOMPARE(box.screenWaitState(), State::Shown);
    }

    void aShowWhileShownRunsItsCallbackOnTheNextTurn()
    {
        QXMessageBox box(nullptr);
        box.showScreenWaitInParentView(root(), [] {});
        QTRY_COMPARE(box.screenWaitState(), State::Shown);
        bool ran = false;
        // With the overlay already up there is no fade to wait for, but the callback is still not
        // run inside the call; it runs when the event loop next turns.
        box.showScreenWaitInParentView(root(), [&] { ran = true; });
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
        QCOMPARE(box.screenWaitState(), State::Shown);
    }

    void aDismissWhileFadingInWaitsForTheCallbacks()
    {
        QXMessageBox box(nullptr);
        QStringList events;
        record(box, events);
        box.showScreenWaitInParentView(root(), [&] { events << QStringLiteral("callback"); });
        // A dismiss before the fade ends does not cut it short: the state stays FadingIn, and the
        // callback still runs before the fade-out.
        box.dismissScreenWait();
        QCOMPARE(box.screenWaitState(), State::FadingIn);
        QTRY_VERIFY(events.contains(QStringLiteral("dismissed")));
        const QStringList expected {QStringLiteral("FadingIn"),
            QStringLiteral("Shown"),
            QStringLiteral("shown"),
            QStringLiteral("callback"),
            QStringLiteral("FadingOut"),
            QStringLiteral("Hidden"),
            QStringLiteral("dismissed")};
        QCOMPARE(events, expected);
    }

    // Turned back at the start of its fade-out (deterministic: no waiting for a moment mid-fade).
    void aShowWhileFadingOutTurnsTheOverlayBack()
    {
        // Inside the first callback, a dismiss starts the fade-out and a show at once turns it
        // back. No Hidden or dismissed is logged, and the same overlay fades in again.
        QXMessageBox box(nullptr);
        QStringList events;
        record(box, events);
        QQuickItem *overlay = nullptr;
        qreal opacityAtCallback = -1;
        box.showScreenWaitInParentView(root(), [&] {
            overlay = box.screenWaitItem();
            box.dismissScreenWait();
            box.showScreenWaitInParentView(root(), [&] { opacityAtCallback = box.screenWaitItem()->opacity(); });
        });
        // The second callback runs only after the new fade-in ends, at full opacity.
        QTRY_COMPARE(opacityAtCallback, 1.0);
        QCOMPARE(box.screenWaitItem(), overlay);
        QCOMPARE(box.screenWaitState(), State::Shown);
        const QStringList expected {QStringLiteral("FadingIn"),
            QStringLiteral("Shown"),
            QStringLiteral("shown"),
            QStringLiteral("FadingOut"),
            QStringLiteral("FadingIn"),
            QStringLiteral("Shown"),
            QStringLiteral("shown")};
        QCOMPARE(events, expected);
    }

    // The work behind the overlay is never lost: not when its screen goes away, not when there is no screen.
    void callbacksRunWhenTheParentGoesAway()
    {
        QXMessageBox box(nullptr);
        // The overlay gets a screen of its own, so deleting it takes the overlay with it and
        // leaves Host.qml in place.
        auto *screen = new QQuickItem(root());
        bool ran = false;
        box.showScreenWaitInParentView(screen, [&] { ran = true; });
        QCOMPARE(box.screenWaitState(), State::FadingIn);
        // Losing the parent hides the overlay and forgets its item at once, yet the callback still
        // runs, on a later turn of the event loop.
        delete screen;
        QCOMPARE(box.screenWaitState(), State::Hidden);
        QCOMPARE(box.screenWaitItem(), nullptr);
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

    void callbacksRunWithoutAParent()
    {
        QXMessageBox box(nullptr);
        bool ran = false;
        // A null parent makes show fail with this warning, which the test expects instead of
        // failing on it.
        QTest::ignoreMessage(QtWarningMsg, "no parent item for \"ScreenWait.qml\"");
        // Show reports false and the state stays Hidden, but the callback is still run later.
        QVERIFY(!box.showScreenWaitInParentView(nullptr, [&] { ran = true; }));
        QCOMPARE(box.screenWaitState(), State::Hidden);
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

    // A box that goes away takes its items with it, so no overlay is left blocking the window, and it calls
    // nothing while it is being destroyed.
    void aDestroyedBoxLeavesNothingBehind()
    {
        // Held by a unique_ptr so the test can destroy the box while its overlay, toast and alert
        // are all up.
        auto box = std::make_unique<QXMessageBox>(nullptr);
        int calls = 0;
        box->showScreenWaitInParentView(root(), [&] { ++calls; });
        box->showToast(root(), QStringLiteral("Toast"));
        box->showAlert(root(), QStringLiteral("Title"), QString(), QStringLiteral("OK"), [&] { ++calls; });
        const QPointer<QQuickItem> overlay = box->screenWaitItem();
        const QPointer<QQuickItem> toast = box->toastItem();
        // The alert item is found by its name under the root.
        const QPointer<QQuickItem> alert = findItem(root(), QStringLiteral("alert"));
        QVERIFY(overlay && toast && alert);
        // Destroying the box removes all three items at once.
        box.reset();
        QVERIFY(overlay.isNull());
        QVERIFY(toast.isNull());
        QVERIFY(alert.isNull());
        // 400 ms outlasts the 300 ms fade, so neither callback has run late.
        QTest::qWait(400);
        QCOMPARE(calls, 0);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(30, 30));
        // With the overlay gone, the click reaches the screen.
        QCOMPARE(root()->property("clicks").toInt(), 1);
    }

    void qmlCallbacksRunToo()
    {
        // startWait in Host.qml works through the shared box from share(); it begins in FadingIn
        // and ends in Hidden after the QML callback has run.
        QVERIFY(QMetaObject::invokeMethod(root(), "startWait"));
        QCOMPARE(QXMessageBox::share()->screenWaitState(), State::FadingIn);
        QTRY_VERIFY(root()->property("waitCallbackRan").toBool());
        QTRY_COMPARE(QXMessageBox::share()->screenWaitState(), State::Hidden);
    }

    void toastShowsThenGoes()
    {
        QXMessageBox box(nullptr);
        QSignalSpy finished(&box, &QXMessageBox::toastFinished);
        // The first toast is on screen when the next one arrives.
        QVERIFY(box.showToast(root(), QStringLiteral("First"), 5000));
        QPointer<QQuickItem> first = box.toastItem();
        QVERIFY(first);
        // A newer toast replaces the one on screen at once.
        QVERIFY(box.showToast(root(), QStringLiteral("Copied"), 1000));
        QVERIFY(first.isNull());
        QPointer<QQuickItem> toast = box.toastItem();
        QCOMPARE(findItem(toast, QStringLiteral("toastText"))->property("text").toString(), QStringLiteral("Copied"));
        // The toast fades in to full opacity before the picture is taken.
        QTRY_VERIFY(toast && toast->opacity() == 1.0);
        saveShot(QStringLiteral("toast"));
        // Input goes through a toast.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centreOf(findItem(toast, QStringLiteral("toastCard"))));
        QCOMPARE(root()->property("clicks").toInt(), 1);
        // After its time, the toast reports finished once and its item is removed.
        QTRY_COMPARE(finished.size(), 1);
        QTRY_VERIFY(toast.isNull());
    }

    void alertClosesByItsButton()
    {
        QXMessageBox box(nullptr);
        QSignalSpy closedSpy(&box, &QXMessageBox::alertClosed);
        int closed = 0;
        // The callback runs once the button is pressed, and the box emits alertClosed as well.
        QVERIFY(box.showAlert(
            root(), QStringLiteral("No mail"), QStringLiteral("Set up mail first."), QStringLiteral("OK"), [&] {
                ++closed;
            }));
        QPointer<QQuickItem> alert = findItem(root(), QStringLiteral("alert"));
        QVERIFY(alert);
        QCOMPARE(findItem(alert, QStringLiteral("alertTitle"))->property("text").toString(), QStringLiteral("No mail"));
        QCOMPARE(findItem(alert, QStringLiteral("alertMessage"))->property("text").toString(),
            QStringLiteral("Set up mail first."));

        saveShot(QStringLiteral("alert"));
        // Outside the card nothing happens, and nothing reaches the screen.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(closed, 0);
        QCOMPARE(root()->property("clicks").toInt(), 0);

        // A click on the button closes the alert; the callback runs inside the click, before the
        // item goes.
        QQuickItem *button = findItem(alert, QStringLiteral("alertButton"));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centreOf(button));
        QCOMPARE(closed, 1);
        QCOMPARE(closedSpy.size(), 1);
        QTRY_VERIFY(alert.isNull());
        // The button's click is not passed on to the screen.
        QCOMPARE(root()->property("clicks").toInt(), 0);
    }

    void alertClosesByEscape()
    {
        QXMessageBox box(nullptr);
        int closed = 0;
        box.showAlert(root(), QStringLiteral("Title"), QString(), QStringLiteral("OK"), [&] { ++closed; });
        // Escape closes the alert as the button does; a second Escape finds no alert and calls
        // nothing.
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(closed, 1);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(closed, 1);
    }

    void alertGoesWithItsScreen()
    {
        QXMessageBox box(nullptr);
        auto *screen = new QQuickItem(root());
        int closed = 0;
        box.showAlert(screen, QStringLiteral("Title"), QString(), QStringLiteral("OK"), [&] { ++closed; });
        // Deleting the alert's screen closes the alert, and its callback still runs.
        delete screen;
        QTRY_COMPARE(closed, 1);
    }
};

QTEST_MAIN(TstMessageBox)
#include "tst_messagebox.moc"
