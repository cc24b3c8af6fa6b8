pragma ComponentBehavior: Bound
import QtQuick
import Tivora.UiKit

// A modal alert with a title, a message and one button. QXMessageBox creates it and closes it when
// buttonClicked() arrives; the keys that answer an alert close it too.
FocusScope {
    id: root
    objectName: "alert"

    property string title
    property string message
    property string buttonTitle

    signal buttonClicked()

    anchors.fill: parent
    z: 9500
    focus: true

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.title
    Accessible.description: root.message

    Keys.onPressed: event => {
        event.accepted = true;
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Escape
                || event.key === Qt.Key_Back)
            root.buttonClicked();
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        id: card
        objectName: "alertCard"
        anchors.centerIn: parent
        width: Math.min(300, root.width - 48)
        height: content.height + separator.height + button.height
        radius: 14
        color: QXCellHelper.backgroundColorOfCell
        clip: true

        Column {
            id: content
            width: parent.width
            topPadding: 20
            bottomPadding: 18
            spacing: 6

            Text {
                objectName: "alertTitle"
                x: 16
                width: parent.width - 32
                visible: text.length > 0
                text: root.title
                color: QXCellHelper.titleColor
                font.pixelSize: 17
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Text {
                objectName: "alertMessage"
                x: 16
                width: parent.width - 32
                visible: text.length > 0
                text: root.message
                color: QXCellHelper.titleColor
                font.pixelSize: 14
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }

        Rectangle {
            id: separator
            anchors.top: content.bottom
            width: parent.width
            height: 1
            color: QXCellHelper.separatorLineColor
        }

        Rectangle {
            id: button
            objectName: "alertButton"
            anchors.top: separator.bottom
            width: parent.width
            height: 46
            color: buttonArea.pressed ? QXCellHelper.backgroundHighlightedColorOfCell : "transparent"

            Accessible.role: Accessible.Button
            Accessible.name: root.buttonTitle
            Accessible.onPressAction: root.buttonClicked()

            Text {
                anchors.centerIn: parent
                text: root.buttonTitle
                color: QXCellHelper.buttonTitleColor
                font.pixelSize: 17
                font.bold: true
            }

            MouseArea {
                id: buttonArea
                anchors.fill: parent
                onClicked: root.buttonClicked()
            }
        }
    }
}
