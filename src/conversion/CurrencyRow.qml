pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as QQC2
import Tivora.UiKit

// One row of the often-used list: a card with the flag, the converted amount (its exponent raised and
// smaller), the code and localised name, and the chart button, or the drag handle in sort mode. Swiping it
// to the left uncovers the delete button. Everything it does goes to the controller.
QQC2.SwipeDelegate {
    id: row

    required property int index
    required property string shortName
    required property string name
    required property string amount
    required property string exponent
    required property bool isSource
    required property bool chartVisible
    required property QtObject controller
    /// The list, for the drag in sort mode.
    required property ListView listView

    objectName: "currencyRow_" + row.shortName
    width: row.listView.width
    height: 74
    padding: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    hoverEnabled: false
    swipe.enabled: !row.controller.sorting

    Accessible.name: row.name + ", " + row.amount + row.exponent

    swipe.onOpened: {
        if (row.listView.openRow && row.listView.openRow !== row)
            row.listView.openRow.swipe.close();
        row.listView.openRow = row;
    }
    swipe.onClosed: {
        if (row.listView.openRow === row)
            row.listView.openRow = null;
    }

    onClicked: {
        if (row.swipe.position !== 0) {
            row.swipe.close();
            return;
        }
        if (!row.controller.sorting)
            row.controller.selectCurrencyAtIndex(row.index);
    }

    // A right click uncovers the delete button as a swipe does: the way a mouse finds it.
    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: !row.controller.sorting
        onTapped: row.swipe.open(QQC2.SwipeDelegate.Right)
    }

    // The row itself is clear: the card carries the colour.
    background: Item {}

    contentItem: Item {
        Rectangle {
            id: card
            objectName: "rowCard"
            x: 5
            y: 5
            width: parent.width - 10
            height: parent.height - 5
            radius: 10
            color: QXCellHelper.backgroundColorOfCell

            Image {
                id: flag
                objectName: "rowFlag"
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                source: QXFlagImage.source(row.shortName)
                sourceSize: Qt.size(80, 80)
                // Decoded off the GUI thread: the rows' flags do not hold up the list's first frame.
                asynchronous: true
                smooth: true
                mipmap: true
            }

            Item {
                id: amountLine
                anchors.left: flag.right
                anchors.leftMargin: 12
                anchors.right: tools.left
                anchors.rightMargin: 8
                y: 10
                height: 30
                clip: true

                Row {
                    id: amountRow
                    // Long amounts shrink to the room there is rather than run under the buttons.
                    scale: Math.min(1, amountLine.width / Math.max(1, implicitWidth))
                    transformOrigin: Item.Left

                    Text {
                        id: amountText
                        objectName: "rowAmount"
                        text: row.amount
                        color: row.controller.themeColor
                        font.pixelSize: 24
                        font.weight: Font.DemiBold
                        textFormat: Text.PlainText
                    }

                    // The exponent of an amount in scientific form, raised by 3 and smaller.
                    Text {
                        objectName: "rowExponent"
                        visible: row.exponent.length > 0
                        y: amountText.baselineOffset - baselineOffset - 3
                        text: row.exponent
                        color: row.controller.themeColor
                        font.family: "Arial"
                        font.pixelSize: 14
                        textFormat: Text.PlainText
                    }
                }
            }

            Text {
                objectName: "rowName"
                anchors.left: amountLine.left
                anchors.right: tools.left
                anchors.rightMargin: 8
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 11
                text: row.name
                color: QXCellHelper.detailTitleColor
                font.pixelSize: 13
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }

            Item {
                id: tools
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40

                QQC2.AbstractButton {
                    id: chartButton
                    objectName: "rowChartButton"
                    anchors.fill: parent
                    visible: row.chartVisible
                    Accessible.name: Texts.t.Chart_Title + " " + row.shortName
                    onClicked: row.controller.btnChart_Click(row.index)

                    background: Rectangle {
                        radius: width / 2
                        color: QXCellHelper.detailTitleColor
                        opacity: chartButton.pressed ? 0.35 : 0.14
                    }
                    contentItem: Item {
                        IconImage {
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            name: "chart"
                            color: row.controller.themeColor
                        }
                    }
                }

                // The drag handle of sort mode: dragging it moves the row through the list.
                Rectangle {
                    id: handle
                    objectName: "rowSortHandle"
                    anchors.fill: parent
                    visible: row.controller.sorting
                    radius: width / 2
                    color: Qt.rgba(QXCellHelper.detailTitleColor.r, QXCellHelper.detailTitleColor.g,
                                   QXCellHelper.detailTitleColor.b, handleArea.pressed ? 0.35 : 0.14)

                    Accessible.role: Accessible.Button
                    Accessible.name: Texts.format(Texts.t.A11y_Move, [row.shortName])

                    IconImage {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        // Drawn only once sort mode shows the handle.
                        name: row.controller.sorting ? "handle" : ""
                        color: row.controller.themeColor
                    }

                    MouseArea {
                        id: handleArea
                        objectName: "rowSortHandleArea"
                        anchors.fill: parent
                        preventStealing: true
                        enabled: row.controller.sorting
                        onPositionChanged: mouse => {
                            const point = mapToItem(row.listView.contentItem, mouse.x, mouse.y);
                            const target = row.listView.indexAt(row.listView.width / 2, point.y);
                            if (target >= 0 && target !== row.index)
                                row.controller.dragCurrency(row.index, target);
                        }
                        onReleased: row.controller.endDragCurrency()
                        onCanceled: row.controller.endDragCurrency()
                    }
                }
            }
        }
    }

    swipe.right: Rectangle {
        id: deleteArea
        objectName: "rowDeleteButton"
        width: 96
        height: row.height - 5
        y: 5
        anchors.right: parent.right
        anchors.rightMargin: 5
        radius: 10
        color: QXCellHelper.removeButtonTitleColor
        opacity: QQC2.SwipeDelegate.pressed ? 0.75 : 1

        Accessible.role: Accessible.Button
        Accessible.name: Texts.t.Common_Delete + " " + row.shortName
        Accessible.onPressAction: row.controller.deleteCurrencyAtIndex(row.index)

        Text {
            anchors.centerIn: parent
            text: Texts.t.Common_Delete
            color: "white"
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }

        // The row hands the clicks on its uncovered parts to them through this attached handler.
        QQC2.SwipeDelegate.onClicked: row.controller.deleteCurrencyAtIndex(row.index)
    }
}
