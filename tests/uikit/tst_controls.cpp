// The list picker, the switch and the rows of settings-style lists.

#include "QXSpecifierListModel.h"
#include "QmlWarnings.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

namespace
{

// Builds a title-only specifier whose title is the key in upper case, so row("c") gives key "c"
// and title "C". Every row in specifierModel is made this way, which lets a test find a row by key
// and see its title change.
QXUISpecifier row(const QString &key)
{
    return QXUISpecifier::make(key, QXUISpecifier::kTitleOnlyIdentifier, key.toUpper());
}

/// A window holding one toolkit control, made from QML text.
struct ControlHost {
    // The caller must check root before anything else. When the QML fails to compile, or its root
    // is not a QQuickItem, root stays null, error holds the component's message and the window is
    // never shown, so exposed stays false.
    explicit ControlHost(const QByteArray &qml)
    {
        // The modules' qmldir files sit in the resources, where the engine does not look by itself.
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(360, 640);
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/controls-test.qml")));
        // create() hands back a QObject; qobject_cast yields null for any root that is not a
        // QQuickItem, and from here the unique_ptr holds the item.
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        error = component.errorString();
        if (!root)
            return;
        // The visual parent makes the item draw in the window and be reached by find(); the object
        // parent ties it into the content item's object tree as well.
        root->setParentItem(window.contentItem());
        root->setParent(window.contentItem());
        // Filling the 360 by 640 window is what lets the picker test expect the sheet's bottom
        // edge at 640.
        root->setSize(window.size());
        window.show();
        // Left for each test to check, so a window that never appears fails only the test that
        // needs it.
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    /// Searches the item tree: list delegates have no object parent.
    QQuickItem *find(const QString &name) const { return findItem(window.contentItem(), name); }

    // Searches depth-first, parent before children and children in childItems() order, so the
    // first item with the name wins; returns null when no item in the tree has it.
    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

    // Polishing lays out the list delegates, so waiting for it first keeps the click from aiming
    // at a place the row has not yet taken; the click goes to the item's centre in window
    // coordinates.
    void tap(QQuickItem *item)
    {
        QQuickTest::qWaitForPolish(&window);
        QTest::mouseClick(
            &window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // Members are destroyed in reverse order, so root goes before the window and before the engine
    // that built it.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QString error;
    bool exposed = false;
};

// The picker offers eleven rows, with row 2 marked at the start. chosen gets one entry per
// selectedItemsAtRows signal, each entry being the rows array itself, so a test can count signals
// as well as read rows; cancels counts canceled signals.
const QByteArray kPickerScreen = R"(
import QtQuick
import Tivora.UiKit
Item {
    property var chosen: []
    property int cancels: 0
    property alias picker: picker
    QXPickerView {
        id: picker
        headerTitle: "Decimal Places"
        items: ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"]
        selectedRow: 2
        onSelectedItemsAtRows: rows => parent.chosen = parent.chosen.concat([rows])
        onCanceled: parent.cancels++
    }
    QXUISwitch {
        objectName: "switch"
        property int toggles: 0
        x: 20; y: 20
        onToggled: toggles++
    }
})";

} // namespace

class ControlsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnQmlWarnings(); }

    // The tester checks the model's signals and indexes against the item-model rules on every
    // change made below.
    void specifierModel()
    {
        QXSpecifierListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(&model, &QXSpecifierListModel::countChanged);
        // Three sections flatten to rows a0 b1 c2 d3 e4: c is section 1 at row 2, e is the second
        // row of section 2, and b ends section 0. countChanged fires once for the whole set.
        model.setSections({{row("a"), row("b")}, {row("c")}, {row("d"), row("e")}});
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(count.size(), 1);
        QCOMPARE(model.indexOfKey(QStringLiteral("c")), 2);
        QCOMPARE(model.data(model.index(2), QXSpecifierListModel::SectionRole).toString(), QStringLiteral("1"));
        QCOMPARE(model.data(model.index(4), QXSpecifierListModel::RowInSectionRole).toInt(), 1);
        QVERIFY(model.data(model.index(1), QXSpecifierListModel::LastInSectionRole).toBool());
        QVERIFY(!model.data(model.index(0), QXSpecifierListModel::LastInSectionRole).toBool());

        // The same rows with other titles: a change of contents, not a reset.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // A copy of the sections with only a title changed keeps every key in place, so the model
        // reports one dataChanged instead of a reset.
        QXUISpecifierSections renamed = model.sections();
        renamed[0][0].title = QStringLiteral("Alpha");
        model.setSections(renamed);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("Alpha"));

        // A row added at the end of a section takes over its last-row mark; removed, it gives it back.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // Section 1, place 1 is just after c, so the new row lands at flat row 3, the first-row
        // argument of rowsInserted; c at row 2 loses its last-row mark.
        model.insertSpecifier(1, 1, row("c2"));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 3);
        QVERIFY(!model.data(model.index(2), QXSpecifierListModel::LastInSectionRole).toBool());
        QVERIFY(model.data(model.index(3), QXSpecifierListModel::LastInSectionRole).toBool());
        QVERIFY(model.removeSpecifier(QStringLiteral("c2")));
        QVERIFY(model.data(model.index(2), QXSpecifierListModel::LastInSectionRole).toBool());
        // An unknown key removes nothing and reports false.
        QVERIFY(!model.removeSpecifier(QStringLiteral("zz")));

        // A row put in front of others moves their places in the section.
        model.insertSpecifier(2, 0, row("d0"));
        QCOMPARE(model.data(model.index(4), QXSpecifierListModel::RowInSectionRole).toInt(), 1);
        QVERIFY(model.removeSpecifier(QStringLiteral("d0")));
        QCOMPARE(model.data(model.index(3), QXSpecifierListModel::RowInSectionRole).toInt(), 0);

        // specifierForKey returns a pointer, dereferenced here to edit a copy that updateSpecifier
        // then writes back by its key.
        QXUISpecifier e = *model.specifierForKey(QStringLiteral("e"));
        e.value = QStringLiteral("on");
        QVERIFY(model.updateSpecifier(e));
        // With no detail text the shown value is the value; once detailText is set it is shown
        // instead, as the next check proves.
        QCOMPARE(model.data(model.index(4), QXSpecifierListModel::ShownValueRole).toString(), QStringLiteral("on"));
        e.detailText = QStringLiteral("Shown");
        QVERIFY(model.updateSpecifier(e));
        QCOMPARE(model.data(model.index(4), QXSpecifierListModel::ShownValueRole).toString(), QStringLiteral("Shown"));
        // Five rows remain, so index 5 is past the end and gives nothing.
        QVERIFY(!model.specifierAt(5));

        // Wholly different keys cannot be matched to the old rows, so this change is a reset; the
        // spy has counted since before the title change, and this is its first reset.
        model.setSections({{row("x")}});
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 1);
    }

    void pickerChoosesOnceAndCloses()
    {
        ControlHost host(kPickerScreen);
        QVERIFY2(host.root, qPrintable(host.error));
        QVERIFY(host.exposed);
        auto *picker = host.root->property("picker").value<QQuickItem *>();
        // The picker stays hidden until open() is called.
        QVERIFY(!picker->isVisible());
        QMetaObject::invokeMethod(picker, "open");
        QVERIFY(picker->property("opened").toBool());
        auto *sheet = host.find(QStringLiteral("pickerSheet"));
        // The sheet slides up, so its bottom edge is polled until it meets the window's bottom at
        // 640.
        QTRY_COMPARE(sheet->y() + sheet->height(), 640.0);
        // Marked because the screen sets selectedRow to 2.
        QVERIFY(host.find(QStringLiteral("pickerRow_2"))->property("marked").toBool());
        QCOMPARE(
            host.find(QStringLiteral("pickerTitle"))->property("text").toString(), QStringLiteral("Decimal Places"));
        // No buttons were named, so none are shown.
        QVERIFY(!host.find(QStringLiteral("pickerCancel"))->isVisible());
        QVERIFY(!host.find(QStringLiteral("pickerConfirm"))->isVisible());

        host.tap(host.find(QStringLiteral("pickerRow_5")));
        // Choosing closes at once, though the sheet stays visible while it slides away.
        QVERIFY(!picker->property("opened").toBool());
        // A second tap while the sheet slides away chooses nothing more.
        host.tap(host.find(QStringLiteral("pickerRow_6")));
        QTRY_VERIFY(!picker->isVisible());
        const QVariantList chosen = host.root->property("chosen").toList();
        QCOMPARE(chosen.size(), 1);
        // One signal, carrying the rows array [5]; row 6 never arrived.
        QCOMPARE(chosen.first().toList(), QVariantList({5}));
        QCOMPARE(host.root->property("cancels").toInt(), 0);
    }

    void pickerCancels()
    {
        ControlHost host(kPickerScreen);
        QVERIFY2(host.root, qPrintable(host.error));
        auto *picker = host.root->property("picker").value<QQuickItem *>();

        auto *sheet = host.find(QStringLiteral("pickerSheet"));
        QMetaObject::invokeMethod(picker, "open");
        QTRY_COMPARE(sheet->y() + sheet->height(), 640.0);
        // Point (180, 40) lies above the sheet, which sits at the bottom of the 640-high window.
        QTest::mouseClick(&host.window, Qt::LeftButton, {}, QPoint(180, 40)); // beside the sheet
        QVERIFY(!picker->property("opened").toBool());
        QCOMPARE(host.root->property("cancels").toInt(), 1);

        // No wait for the slide here: Escape is sent while the sheet is still opening, and it
        // still cancels.
        QMetaObject::invokeMethod(picker, "open");
        QTest::keyClick(&host.window, Qt::Key_Escape);
        QCOMPARE(host.root->property("cancels").toInt(), 2);
        QVERIFY(host.root->property("chosen").toList().isEmpty());
    }

    void switchToggles()
    {
        ControlHost host(kPickerScreen);
        QVERIFY2(host.root, qPrintable(host.error));
        auto *toggle = host.find(QStringLiteral("switch"));
        // The switch takes a fixed 51 by 31 size, though the screen gives it none.
        QCOMPARE(toggle->size(), QSizeF(51, 31));
        QVERIFY(!toggle->property("checked").toBool());
        host.tap(toggle);
        QVERIFY(toggle->property("checked").toBool());
        QCOMPARE(toggle->property("toggles").toInt(), 1);
        host.tap(toggle);
        QVERIFY(!toggle->property("checked").toBool());
        QCOMPARE(toggle->property("toggles").toInt(), 2);
        // Set from outside: no value-changed event.
        toggle->setProperty("checked", true);
        QCOMPARE(toggle->property("toggles").toInt(), 2);
    }
};

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
