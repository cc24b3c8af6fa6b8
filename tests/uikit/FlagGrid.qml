pragma ComponentBehavior: Bound
import QtQuick
import Tivora.UiKit

// Every currency image in a grid, as the list shows them (40-point discs), on the light and the dark table
// background: the flag test loads it, checks every image and can save a picture of it.
Rectangle {
    id: root

    required property var codes
    readonly property int columns: 22

    width: columns * 60 * 2 + 20
    height: Math.ceil(codes.length / columns) * 62 + 20
    color: "#808080"

    Row {
        x: 5
        y: 10
        spacing: 10

        Repeater {
            model: [false, true]

            Rectangle {
                id: panel
                required property bool modelData
                width: root.columns * 60
                height: root.height - 20
                color: QXCellHelper.colorFor(QXCellHelper.BackgroundColorOfCell, modelData)

                Grid {
                    columns: root.columns

                    Repeater {
                        model: root.codes

                        Item {
                            id: cell
                            required property string modelData
                            width: 60
                            height: 62

                            Image {
                                objectName: panel.modelData ? "" : "flag_" + cell.modelData
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: 4
                                width: 40
                                height: 40
                                sourceSize: Qt.size(120, 120)
                                smooth: true
                                mipmap: true
                                source: QXFlagImage.source(cell.modelData)
                            }

                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: 46
                                text: cell.modelData
                                font.pixelSize: 10
                                color: QXCellHelper.colorFor(QXCellHelper.TitleColor, panel.modelData)
                            }
                        }
                    }
                }
            }
        }
    }
}
