pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Tivora.UiKit
import Tivora.Conversion
import Tivora.App

// The application window: a stack of screens with the main screen at its bottom. The controllers ask for other
// screens through their signals; this window answers them through the App factory, which makes each screen's
// controller. The add-currency screen opens as a sheet over the main screen (full height on a phone, a dialog on
// a wide window); the others are pushed.
QQC2.ApplicationWindow {
    id: window
    objectName: "mainWindow"

    readonly property bool wide: width >= 720

    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 480
    title: App.mainController.title
    color: QXCellHelper.backgroundColorOfTable

    /// Opens the screen `name` with the controller the factory makes from `args`. False when there is no such
    /// screen (its module is not built in) or it could not be made.
    function openScreen(name, args) {
        if (!App.hasScreen(name))
            return false;
        const controller = App.createController(name, args || {});
        if (!controller)
            return false;
        if (name === "addCurrency")
            return sheet.openWith(name, controller);

        App.mainController.viewWillDisappear();
        const item = stack.push(App.screenUrl(name), {"controller": controller});
        if (!item) {
            App.discard(controller);
            return false;
        }
        App.adopt(controller, item);
        window.connectScreen(item, controller);
        App.reportScreenOpened(name, controller);
        return true;
    }

    /// Closes the screen on top: the sheet if one is open, else the top of the stack. False on the main screen.
    function closeTopScreen() {
        if (sheet.opened) {
            sheet.close();
            return true;
        }
        // A screen with something open over it (a picker) closes that first.
        if (stack.currentItem && typeof stack.currentItem.closeOverlay === "function"
                && stack.currentItem.closeOverlay())
            return true;
        if (stack.depth > 1) {
            stack.pop();
            return true;
        }
        return false;
    }

    function connectScreen(item, controller) {
        item.closeRequested.connect(function () {
            if (stack.currentItem === item)
                stack.pop();
        });
        // The settings screen leads on to the about screen and to the maker's other applications.
        if (controller.aboutRequested !== undefined)
            controller.aboutRequested.connect(function () {
                window.openScreen("about", {});
            });
        if (controller.moreRequested !== undefined)
            controller.moreRequested.connect(function () {
                App.perform("more", {});
            });
    }

    Connections {
        target: App.mainController

        function onAddCurrencyRequested() {
            window.openScreen("addCurrency", {});
        }
        function onChartRequested(code) {
            window.openScreen("chart", {"code": code});
        }
        function onSettingsRequested() {
            window.openScreen("settings", {});
        }
    }

    QQC2.StackView {
        id: stack
        objectName: "stackView"
        anchors.fill: parent
        focus: true

        initialItem: MainScreen {
            controller: App.mainController
        }
    }

    Shortcut {
        sequences: [StandardKey.Back, "Esc"]
        enabled: stack.depth > 1 && !sheet.opened
        onActivated: window.closeTopScreen()
    }

    // The add-currency screen: a sheet rising over the whole window on a phone, a centred dialog on a wide window.
    QQC2.Popup {
        id: sheet
        objectName: "modalSheet"

        property string screenName

        function openWith(name, controller) {
            sheet.screenName = name;
            sheetLoader.setSource(App.screenUrl(name), {"controller": controller});
            // A dialog's rounded corners, for a screen that draws them.
            if (sheetLoader.item && sheetLoader.item.cornerRadius !== undefined)
                sheetLoader.item.cornerRadius = Qt.binding(function () {
                    return window.wide ? 14 : 0;
                });
            const item = sheetLoader.item;
            if (!item) {
                App.discard(controller);
                return false;
            }
            App.adopt(controller, item);
            item.closeRequested.connect(function () {
                sheet.close();
            });
            sheet.open();
            App.reportScreenOpened(name, controller);
            return true;
        }

        readonly property real targetY: window.wide ? Math.round((window.height - height) / 2) : 0

        parent: QQC2.Overlay.overlay
        modal: true
        focus: true
        closePolicy: QQC2.Popup.CloseOnEscape
        padding: 0
        width: window.wide ? Math.min(540, window.width - 80) : window.width
        height: window.wide ? Math.min(780, window.height - 80) : window.height
        x: Math.round((window.width - width) / 2)
        y: targetY

        background: Rectangle {
            color: QXCellHelper.backgroundColorOfTable
            radius: window.wide ? 14 : 0
        }

        contentItem: Loader {
            id: sheetLoader
            objectName: "modalSheetLoader"
            clip: true
        }

        QQC2.Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.4)
        }

        enter: Transition {
            NumberAnimation {
                property: "y"
                from: window.height
                to: sheet.targetY
                duration: 280
                easing.type: Easing.OutCubic
            }
        }
        exit: Transition {
            NumberAnimation {
                property: "y"
                to: window.height
                duration: 220
                easing.type: Easing.InCubic
            }
        }

        // Every tick on the add-currency screen is saved as it is made; closing it applies the edited list.
        onAboutToHide: {
            if (sheet.screenName === "addCurrency")
                App.mainController.addCurrencyDidCompleted();
        }
        onClosed: {
            sheetLoader.source = "";
            sheet.screenName = "";
        }
    }
}
