pragma ComponentBehavior: Bound
import QtQuick

// Full-screen wait overlay. QXMessageBox creates it over a parent item, runs its fades and removes it; here it
// only covers the screen, swallows input and shows a spinner with an optional text.
FocusScope {
    id: root
    objectName: "screenWait"

    property string text

    anchors.fill: parent
    z: 10000
    focus: true

    Accessible.role: Accessible.ProgressBar
    Accessible.name: root.text
    Accessible.focusable: true

    Keys.onPressed: event => event.accepted = true
    Keys.onReleased: event => event.accepted = true

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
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

        // Twelve bars, each fainter than the one before, turned a twelfth at a time: the familiar activity
        // spinner, drawn here so it looks the same under every Controls style and renderer.
        Item {
            id: spinner
            objectName: "screenWaitSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            width: 40
            height: 40

            Repeater {
                model: 12

                Rectangle {
                    required property int index
                    x: (spinner.width - width) / 2
                    y: 0
                    width: 4
                    height: spinner.height * 0.28
                    radius: 2
                    color: "white"
                    opacity: 1 - index / 12 * 0.85
                    transform: Rotation {
                        origin.x: 2
                        origin.y: spinner.height / 2
                        angle: -index * 30
                    }
                }
            }

            NumberAnimation on rotation {
                running: root.visible
                loops: Animation.Infinite
                from: 0
                to: 360
                duration: 1000
                easing.type: Easing.Linear
            }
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
