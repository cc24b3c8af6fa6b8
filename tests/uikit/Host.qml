import QtQuick
import Tivora.UiKit

// A phone-sized screen for the message box tests: counts the clicks that reach it, and starts a wait overlay
// from QML the way a screen would.
Rectangle {
    id: root

    property int clicks: 0
    property bool waitCallbackRan: false

    function startWait() {
        return QXMessageBox.showScreenWaitInParentView(root, function () {
            root.waitCallbackRan = true;
            QXMessageBox.dismissScreenWait();
        });
    }

    width: 360
    height: 640
    color: QXCellHelper.backgroundColorOfTable

    MouseArea {
        anchors.fill: parent
        onClicked: root.clicks++
    }
}
