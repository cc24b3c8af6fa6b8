import QtQuick

// A button of the review prompt: 45 points high, bold 17-point title that turns black while pressed,
// corner radius 3.
Rectangle {
    id: root

    property string text
    property color titleColor
    property color fillColor
    property color borderColor

    signal clicked()

    height: 45
    radius: 3
    color: root.fillColor
    border.width: root.borderColor.a > 0 ? 1 : 0
    border.color: root.borderColor

    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.clicked()

    Text {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        text: root.text
        color: area.pressed ? "black" : root.titleColor
        font.pixelSize: 17
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 11
        elide: Text.ElideRight
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
