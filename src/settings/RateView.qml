pragma ComponentBehavior: Bound
import QtQuick
import Tivora.UiKit

// The review prompt: a black cover at 70 % over the window and a white card with a star, the title, the
// message and two buttons. A button fades the card out over 0.3 s and then sends finished(ok) once; the C++
// side removes the dialog.
FocusScope {
    id: root
    objectName: "rateView"

    property string title
    property string message
    property string cancelTitle
    property string okTitle

    signal finished(bool ok)

    function answer(ok) {
        if (internal.answered)
            return;
        internal.answered = true;
        internal.accepted = ok;
        fadeOut.start();
    }

    anchors.fill: parent
    z: 9600
    focus: true

    Accessible.role: Accessible.Dialog
    Accessible.name: root.title
    Accessible.description: root.message

    Keys.onPressed: event => {
        event.accepted = true;
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)
            root.answer(false);
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            root.answer(true);
    }

    QtObject {
        id: internal
        property bool answered: false
        property bool accepted: false
    }

    Rectangle {
        id: cover
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.7)

        // Nothing below the dialog takes input while it is up.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }
    }

    NumberAnimation {
        id: fadeOut
        targets: [card, cover]
        property: "opacity"
        to: 0
        duration: 300
        onFinished: root.finished(internal.accepted)
    }

    Rectangle {
        id: card
        objectName: "rateViewCard"
        anchors.centerIn: parent
        width: Math.min(300, root.width - 20)
        height: content.height
        radius: 10
        color: "white"
        clip: true

        Column {
            id: content
            width: parent.width
            spacing: 0

            // The title background: warm rays behind the star.
            Item {
                objectName: "rateViewBanner"
                width: parent.width
                height: 90

                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: Qt.rgba(1.0, 0.70, 0.33, 1) }
                        GradientStop { position: 1.0; color: Qt.rgba(254 / 255, 123 / 255, 45 / 255, 1) }
                    }
                }

                RateStar {
                    objectName: "rateViewStar"
                    width: 73
                    height: 73
                    anchors.centerIn: parent
                }
            }

            Text {
                objectName: "rateViewTitle"
                x: 16
                width: parent.width - 32
                topPadding: 18
                text: root.title
                color: "black"
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Text {
                objectName: "rateViewMessage"
                x: 16
                width: parent.width - 32
                topPadding: 10
                bottomPadding: 18
                text: root.message
                color: Qt.rgba(144 / 255, 144 / 255, 144 / 255, 1)
                font.pixelSize: 16
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            // Side by side when both titles fit at full size; otherwise one above the other, OK on top.
            Item {
                id: buttons
                readonly property real spacing: 12
                readonly property real halfWidth: (width - spacing) / 2
                readonly property bool sideBySide: Math.max(cancelMetrics.advanceWidth, okMetrics.advanceWidth) + 12
                                                   <= halfWidth

                x: 16
                width: parent.width - 32
                height: (sideBySide ? 45 : 2 * 45 + spacing) + 16

                TextMetrics {
                    id: cancelMetrics
                    font.pixelSize: 17
                    font.bold: true
                    text: root.cancelTitle
                }

                TextMetrics {
                    id: okMetrics
                    font.pixelSize: 17
                    font.bold: true
                    text: root.okTitle
                }

                RateButton {
                    objectName: "rateViewCancel"
                    x: 0
                    y: buttons.sideBySide ? 0 : 45 + buttons.spacing
                    width: buttons.sideBySide ? buttons.halfWidth : buttons.width
                    text: root.cancelTitle
                    titleColor: Qt.rgba(144 / 255, 144 / 255, 144 / 255, 1)
                    fillColor: "transparent"
                    borderColor: Qt.rgba(144 / 255, 144 / 255, 144 / 255, 1)
                    onClicked: root.answer(false)
                }

                RateButton {
                    objectName: "rateViewOk"
                    x: buttons.sideBySide ? buttons.halfWidth + buttons.spacing : 0
                    y: 0
                    width: buttons.sideBySide ? buttons.halfWidth : buttons.width
                    text: root.okTitle
                    titleColor: "white"
                    fillColor: Qt.rgba(254 / 255, 123 / 255, 45 / 255, 1)
                    borderColor: "transparent"
                    onClicked: root.answer(true)
                }
            }
        }
    }
}
