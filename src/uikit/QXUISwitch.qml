import QtQuick
import Tivora.UiKit

// An on/off switch: a rounded track with a sliding knob. A tap or the space key flips `checked` and then sends
// toggled(), the value-changed event; setting `checked` from outside sends nothing.
Item {
    id: root

    property bool checked: false
    property color onColor: Qt.rgba(52 / 255, 199 / 255, 89 / 255, 1)
    property string accessibleName

    signal toggled()

    function toggle() {
        root.checked = !root.checked;
        root.toggled();
    }

    implicitWidth: 51
    implicitHeight: 31
    activeFocusOnTab: true

    Accessible.role: Accessible.CheckBox
    Accessible.name: root.accessibleName
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.onToggleAction: root.toggle()
    Accessible.onPressAction: root.toggle()

    Keys.onSpacePressed: root.toggle()

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? root.onColor : (QXCellHelper.dark ? Qt.rgba(57 / 255, 57 / 255, 61 / 255, 1)
                                                                : Qt.rgba(233 / 255, 233 / 255, 234 / 255, 1))
        Behavior on color {
            ColorAnimation { duration: 150 }
        }
    }

    Rectangle {
        id: knob
        objectName: "switchKnob"
        width: root.height - 4
        height: width
        radius: width / 2
        y: 2
        x: root.checked ? root.width - width - 2 : 2
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.08)
        Behavior on x {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.toggle()
    }
}
