pragma ComponentBehavior: Bound
import QtQuick
import Tivora.UiKit

// The bar above the system keyboard while a text field is edited: a hide arrow at its right end. The arrow's
// button takes the two colours the screen gives it.
Rectangle {
    id: root
    objectName: "inputAccessoryBar"

    property color buttonBackgroudColor: QXCellHelper.buttonTitleColor
    property color buttonForegroudColor: "white"

    signal arrowClicked()

    height: 31
    color: QXCellHelper.backgroundColorOfCell

    Rectangle {
        width: parent.width
        height: 1
        color: QXCellHelper.separatorLineColor
    }

    Rectangle {
        id: arrow
        objectName: "keyboardHideArrow"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 52
        color: root.buttonBackgroudColor
        opacity: arrowArea.pressed ? 0.6 : 1

        Accessible.role: Accessible.Button
        Accessible.name: Texts.t.AddCurrency_HideKeyboard
        Accessible.onPressAction: root.arrowClicked()

        IconImage {
            anchors.centerIn: parent
            width: 22
            height: 22
            name: "hide"
            color: root.buttonForegroudColor
        }

        MouseArea {
            id: arrowArea
            anchors.fill: parent
            onClicked: root.arrowClicked()
        }
    }
}
