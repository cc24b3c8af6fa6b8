pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// Full-screen wait overlay. QXMessageBox creates it over a parent item, runs its fades and removes it; here it
// only covers the screen, swallows input and shows a spinner with an optional text.
FocusScope {
    id: root
    objectName: "screenWait"

    property string text

    anchors.fill: parent
    z: 10000
    focus: true

    Keys.onPressed: event => event.accepted = true
    Keys.onReleased: event => event.accepted = true

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        objectName: "screenWaitCard"
        anchors.centerIn: parent
        width: Math.max(110, label.visible ? Math.min(root.width - 60, label.implicitWidth + 40) : 0)
        height: spinner.height + (label.visible ? label.height + 14 : 0) + 40
        radius: 12
        color: Qt.rgba(0.11, 0.11, 0.12, 0.85)

        QQC2.BusyIndicator {
            id: spinner
            objectName: "screenWaitSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            width: 48
            height: 48
            running: root.visible
            palette.dark: "white"
        }

        Text {
            id: label
            objectName: "screenWaitText"
            visible: root.text.length > 0
            anchors.top: spinner.bottom
            anchors.topMargin: 14
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width - 100)
            text: root.text
            color: "white"
            font.pixelSize: 15
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
