pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as QQC2
import Tivora.UiKit

// The add-currency screen: every currency with its tick, the search field and done. The controller
// (QXAddCurrencyController) owns the list, the filter and every decision; this file lays them out and forwards
// taps and typing.
Rectangle {
    id: root
    objectName: "addCurrencyScreen"

    required property QtObject controller
    /// Rounded corners, for a presentation as a dialog; square (0) when the screen fills the window.
    property real cornerRadius: 0
    /// The search field is being edited or holds text: cancel is offered.
    readonly property bool searching: searchField.activeFocus || searchField.text.length > 0

    signal closeRequested()

    // Ends editing of the search field: the keyboard and its accessory bar go away.
    function endEditing() {
        searchField.focus = false;
        Qt.inputMethod.hide();
        list.forceActiveFocus();
    }

    // Cancel of the search field: empty it, end editing, and show every currency again.
    function cancelSearch() {
        searchField.clear();
        endEditing();
        root.controller.searchBarCancelButtonClicked();
    }

    color: QXCellHelper.backgroundColorOfTable
    radius: root.cornerRadius
    focus: true

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true;
            if (root.searching)
                cancelSearch();
            else
                root.controller.btnDone_Click();
        }
    }

    Connections {
        target: root.controller
        function onCloseRequested() {
            root.closeRequested();
        }
    }

    // ---- header ----------------------------------------------------------------------------------------------

    Rectangle {
        id: header
        objectName: "addCurrencyHeader"
        anchors.top: parent.top
        width: parent.width
        height: 56
        radius: root.cornerRadius
        color: root.controller.themeColor

        // Square lower corners under rounded upper ones.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }

        Text {
            objectName: "addCurrencyTitle"
            anchors.centerIn: parent
            width: parent.width - 2 * 64
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: Texts.t.AddCurrency_Title
            color: "white"
            font.pixelSize: 17
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item {
            id: doneButton
            objectName: "addCurrencyDone"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            opacity: doneArea.pressed ? 0.5 : 1

            Accessible.role: Accessible.Button
            Accessible.name: Texts.t.AddCurrency_Done
            Accessible.onPressAction: root.controller.btnDone_Click()

            IconImage {
                anchors.centerIn: parent
                width: 26
                height: 26
                name: "done"
                color: "white"
            }

            MouseArea {
                id: doneArea
                anchors.fill: parent
                onClicked: root.controller.btnDone_Click()
            }
        }
    }

    Rectangle {
        id: separationLine
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: QXCellHelper.separatorLineColor
    }

    // ---- search bar ------------------------------------------------------------------------------------------

    Item {
        id: searchBar
        objectName: "addCurrencySearchBar"
        anchors.top: separationLine.bottom
        width: parent.width
        height: 52

        Rectangle {
            id: fieldBackground
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.right: cancelButton.visible ? cancelButton.left : parent.right
            anchors.rightMargin: cancelButton.visible ? 4 : 10
            anchors.verticalCenter: parent.verticalCenter
            height: 36
            radius: 10
            color: QXCellHelper.backgroundColorOfCell

            IconImage {
                id: magnifier
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                name: "search"
                color: QXCellHelper.detailTitleColor
            }

            QQC2.TextField {
                id: searchField
                objectName: "addCurrencySearchField"
                anchors.left: magnifier.right
                anchors.leftMargin: 2
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height
                background: null
                leftPadding: 4
                rightPadding: 8
                verticalAlignment: TextInput.AlignVCenter
                font.pixelSize: 16
                color: QXCellHelper.titleColor
                placeholderText: Texts.t.AddCurrency_Search_Placeholder
                placeholderTextColor: QXCellHelper.detailTitleColor
                selectionColor: root.controller.themeColor
                selectedTextColor: "white"
                inputMethodHints: Qt.ImhNoPredictiveText
                EnterKey.type: Qt.EnterKeyDone

                Accessible.role: Accessible.EditableText
                Accessible.name: Texts.t.AddCurrency_Search_Placeholder

                onTextEdited: root.controller.searchBarTextDidChange(text)
                onAccepted: root.endEditing()
            }
        }

        Item {
            id: cancelButton
            objectName: "addCurrencySearchCancel"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: cancelLabel.implicitWidth + 16
            height: 44
            visible: root.searching

            Accessible.role: Accessible.Button
            Accessible.name: Texts.t.Common_Cancel
            Accessible.onPressAction: root.cancelSearch()

            Text {
                id: cancelLabel
                anchors.centerIn: parent
                text: Texts.t.Common_Cancel
                color: QXCellHelper.titleColor
                opacity: cancelArea.pressed ? 0.5 : 1
                font.pixelSize: 16
            }

            MouseArea {
                id: cancelArea
                anchors.fill: parent
                onClicked: root.cancelSearch()
            }
        }
    }

    // ---- the list --------------------------------------------------------------------------------------------

    Rectangle {
        anchors.top: searchBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        radius: root.cornerRadius
        color: QXCellHelper.backgroundColorOfCell

        // Square upper corners over rounded lower ones.
        Rectangle {
            width: parent.width
            height: parent.radius
            color: parent.color
        }

        ListView {
            id: list
            objectName: "addCurrencyList"
            anchors.fill: parent
            // Rows stop short of rounded lower corners.
            anchors.bottomMargin: accessoryBar.visible ? accessoryBar.height + root.keyboardHeight : root.cornerRadius
            clip: true
            activeFocusOnTab: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.controller.currencyModel
            topMargin: 3
            onMovementStarted: if (searchField.activeFocus) root.endEditing()

            QQC2.ScrollIndicator.vertical: QQC2.ScrollIndicator {}

            delegate: Rectangle {
                id: row
                required property int index
                required property string shortName
                required property string name
                required property bool checked

                objectName: "addCurrencyRow_" + shortName
                width: ListView.view.width
                height: 44
                color: row.checked || rowArea.pressed ? QXCellHelper.backgroundHighlightedColorOfCell
                                                      : QXCellHelper.backgroundColorOfCell

                Accessible.role: Accessible.CheckBox
                Accessible.name: row.name
                Accessible.checkable: true
                Accessible.checked: row.checked
                Accessible.onPressAction: root.controller.didSelectRowAtIndexPath(row.index)
                Accessible.onToggleAction: root.controller.didSelectRowAtIndexPath(row.index)

                Image {
                    id: flag
                    anchors.left: parent.left
                    anchors.leftMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    sourceSize: Qt.size(56, 56)
                    source: QXFlagImage.source(row.shortName)
                    asynchronous: true
                    smooth: true
                    mipmap: true
                }

                Text {
                    anchors.left: flag.right
                    anchors.leftMargin: 12
                    anchors.right: check.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.name
                    elide: Text.ElideRight
                    color: QXCellHelper.titleColor
                    font.pixelSize: 16
                }

                // The tick: a disc in the theme colour with a white check, or an empty ring.
                Rectangle {
                    id: check
                    objectName: "addCurrencyCheck_" + row.shortName
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    radius: 11
                    color: row.checked ? root.controller.themeColor : "transparent"
                    border.width: row.checked ? 0 : 1.5
                    border.color: QXCellHelper.detailTitleColor

                    IconImage {
                        anchors.centerIn: parent
                        width: 15
                        height: 15
                        visible: row.checked
                        name: "done"
                        color: "white"
                    }
                }

                Rectangle {
                    anchors.left: parent.left
                    anchors.leftMargin: 55
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    color: QXCellHelper.separatorLineColor
                    opacity: 0.6
                }

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    onClicked: root.controller.didSelectRowAtIndexPath(row.index)
                }
            }
        }
    }

    // ---- the bar above the keyboard -------------------------------------------------------------------------

    // The height the system keyboard takes at the bottom of the window (none on a desktop).
    readonly property real keyboardHeight: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0

    InputAccessoryBar {
        id: accessoryBar
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.keyboardHeight
        width: parent.width
        visible: searchField.activeFocus
        buttonBackgroudColor: root.controller.themeColor
        buttonForegroudColor: "white"
        onArrowClicked: root.endEditing()
    }
}
