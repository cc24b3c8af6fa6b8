pragma ComponentBehavior: Bound
import QtQuick

// A short message near the bottom of the screen. QXMessageBox creates it, fades it in and out and removes it;
// input goes through to the screen below.
Item {
    id: root
    objectName: "toast"

    property string text

    anchors.fill: parent
    z: 9000

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Rectangle {
        objectName: "toastCard"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(48, root.height * 0.12)
        width: Math.min(label.implicitWidth + 36, root.width - 48)
        height: label.height + 20
        radius: Math.min(14, height / 2)
        color: Qt.rgba(0.11, 0.11, 0.12, 0.88)

        Text {
            id: label
            objectName: "toastText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 84)
            text: root.text
            color: "white"
            font.pixelSize: 15
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
