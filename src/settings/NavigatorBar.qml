import QtQuick
import QtQuick.Shapes

// A screen's header bar in the theme colour: a back button at the left and the title in white.
Rectangle {
    id: root

    property string title
    /// The accessible name of the back button: the title of the screen it returns to.
    property string backTitle

    signal backClicked()

    height: 56

    Item {
        id: back
        objectName: "backButton"
        width: 48
        height: parent.height
        opacity: backArea.pressed ? 0.5 : 1

        Accessible.role: Accessible.Button
        Accessible.name: root.backTitle
        Accessible.onPressAction: root.backClicked()

        Shape {
            anchors.centerIn: parent
            width: 12
            height: 20

            ShapePath {
                strokeColor: "white"
                strokeWidth: 2.5
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 10
                startY: 1
                PathLine { x: 2; y: 10 }
                PathLine { x: 10; y: 19 }
            }
        }

        MouseArea {
            id: backArea
            anchors.fill: parent
            onClicked: root.backClicked()
        }
    }

    Text {
        objectName: "navigatorTitle"
        anchors.centerIn: parent
        width: parent.width - 2 * back.width - 16
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: root.title
        color: "white"
        font.pixelSize: 18
        font.bold: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
