pragma ComponentBehavior: Bound
import QtQuick
import Tivora.UiKit

// A modal list picker that slides up from the bottom of its parent: a header bar with a title (and optional
// cancel and confirm buttons), and one row per entry of `items`, the entry at `selectedRow` marked and scrolled
// into view when it opens.
//
// With no confirm button, a tap on a row is the choice: the picker closes by itself and sends
// selectedItemsAtRows([row]). With one, a tap marks the row and the confirm button sends it. The cancel button,
// a tap beside the sheet, Escape and Back close it with canceled().
FocusScope {
    id: root
    objectName: "picker"

    property string headerTitle
    property string cancelButtonTitle
    property string confirmButtonTitle
    property color headerColor: QXCellHelper.buttonTitleColor
    property color headerTextColor: "white"
    property var items: []
    property int selectedRow: -1
    readonly property bool opened: internal.opened
    readonly property real rowHeight: 44

    signal selectedItemsAtRows(var rows)
    signal canceled()

    function open() {
        internal.markedRow = root.selectedRow;
        internal.opened = true;
        list.positionViewAtIndex(Math.max(0, root.selectedRow), ListView.Center);
        root.forceActiveFocus();
    }

    function close() {
        internal.opened = false;
    }

    function cancel() {
        if (!internal.opened)
            return;
        internal.opened = false;
        root.canceled();
    }

    function choose(row) {
        if (!internal.opened || row < 0 || row >= root.items.length)
            return;
        internal.opened = false;
        root.selectedItemsAtRows([row]);
    }

    anchors.fill: parent
    z: 9200
    visible: internal.progress > 0
    enabled: internal.opened

    Accessible.role: Accessible.Dialog
    Accessible.name: root.headerTitle

    Keys.onPressed: event => {
        event.accepted = true;
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)
            root.cancel();
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            root.choose(internal.markedRow);
    }

    QtObject {
        id: internal
        property bool opened: false
        property int markedRow: -1
        property real progress: opened ? 1 : 0
        Behavior on progress {
            NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
        }
    }

    Rectangle {
        objectName: "pickerDimmer"
        anchors.fill: parent
        color: "black"
        opacity: 0.4 * internal.progress

        MouseArea {
            anchors.fill: parent
            onClicked: root.cancel()
        }
    }

    Item {
        id: sheet
        objectName: "pickerSheet"
        width: parent.width
        height: header.height + list.height
        y: parent.height - height * internal.progress

        // Taps on the sheet stay on the sheet.
        MouseArea {
            anchors.fill: parent
        }

        // Below the header, behind the rows.
        Rectangle {
            anchors.fill: list
            color: QXCellHelper.backgroundColorOfCell
        }

        // The header's top corners are round; its lower half is filled square.
        Rectangle {
            id: header
            objectName: "pickerHeader"
            width: parent.width
            height: 44
            radius: 12
            color: root.headerColor

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: parent.color
            }

            Text {
                objectName: "pickerTitle"
                anchors.centerIn: parent
                width: parent.width - 2 * Math.max(cancelText.width, confirmText.width) - 32
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: root.headerTitle
                color: root.headerTextColor
                font.pixelSize: 17
                font.bold: true
            }

            Text {
                id: cancelText
                objectName: "pickerCancel"
                visible: root.cancelButtonTitle.length > 0
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: root.cancelButtonTitle
                color: root.headerTextColor
                font.pixelSize: 16
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: root.cancel()
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: root.cancel()
                }
            }

            Text {
                id: confirmText
                objectName: "pickerConfirm"
                visible: root.confirmButtonTitle.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: root.confirmButtonTitle
                color: root.headerTextColor
                font.pixelSize: 16
                font.bold: true
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: root.choose(internal.markedRow)
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: root.choose(internal.markedRow)
                }
            }
        }

        ListView {
            id: list
            objectName: "pickerList"
            anchors.top: header.bottom
            width: parent.width
            height: Math.min(root.items.length * root.rowHeight, Math.max(root.rowHeight * 3, root.height * 0.6))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.items

            delegate: Rectangle {
                id: row
                required property int index
                required property string modelData
                readonly property bool marked: index === internal.markedRow

                objectName: "pickerRow_" + index
                width: ListView.view.width
                height: root.rowHeight
                color: rowArea.pressed ? QXCellHelper.backgroundHighlightedColorOfCell : "transparent"

                Accessible.role: Accessible.ListItem
                Accessible.name: row.modelData
                Accessible.selectable: true
                Accessible.selected: row.marked
                Accessible.onPressAction: rowArea.activate()

                Text {
                    objectName: "pickerRowText"
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: row.modelData
                    color: row.marked ? root.headerColor : QXCellHelper.titleColor
                    font.pixelSize: 18
                    font.bold: row.marked
                    // Long entries shrink down to half size before they are cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    elide: Text.ElideRight
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    x: 10
                    width: parent.width - 20
                    height: 1
                    color: QXCellHelper.separatorLineColor
                    visible: row.index < root.items.length - 1
                }

                MouseArea {
                    id: rowArea
                    function activate() {
                        if (root.confirmButtonTitle.length > 0)
                            internal.markedRow = row.index;
                        else
                            root.choose(row.index);
                    }
                    anchors.fill: parent
                    onClicked: activate()
                }
            }
        }
    }
}
