import QtQuick
import QtQuick.Controls.Basic as QQC2
import Tivora.UiKit
import Tivora.Calculator

// The converter: a header in the theme colour with the settings and refresh buttons, the source area with the
// amount in the seven-segment font, the last-update time, the often-used list, and the calculator keyboard.
// On a phone-shaped window the keyboard rises from the bottom edge over the list's end; on a wide window it
// stands beside the list. Everything it shows comes from its controller (QXMainHelper), and every event goes
// back to it.
//
// No "pragma ComponentBehavior: Bound" here: with it, Qt 6.4 fails to create the list's header and footer
// ("Component is not ready").
Rectangle {
    id: root
    objectName: "mainScreen"

    required property QtObject controller
    signal closeRequested()

    /// Wide windows (tablets, desktops) put the keyboard beside the list instead of under it.
    readonly property bool wide: width >= 720
    /// False until the screen has appeared: the keyboard and its button take their first place at once.
    property bool animated: false
    /// The keyboard's QML is made the first time the keyboard is wanted (it rises when the screen has appeared),
    /// so it stays off the path to the first frame.
    property bool keyboardWanted: false
    readonly property real keyboardPaneWidth: Math.round(Math.min(430, Math.max(340, width * 0.4)))

    color: QXCellHelper.backgroundColorOfTable
    focus: true

    // Typing on a hardware keyboard goes to the number keyboard.
    Keys.onPressed: event => {
        const keyboard = root.controller.numberKeyboard;
        if (keyboard && keyboard.handleKeyEvent(event.key, event.text, event.modifiers)) {
            event.accepted = true;
            root.controller.showNumberKeyboard();
        }
    }

    Connections {
        target: root.controller
        function onKeyboardShownChanged() {
            if (root.controller.keyboardShown)
                root.keyboardWanted = true;
        }
    }

    Timer {
        // The first layout settles before anything moves animated.
        interval: 50
        running: true
        onTriggered: root.animated = true
    }

    // ---- header ------------------------------------------------------------------------------------------------

    Rectangle {
        id: header
        objectName: "header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56
        color: root.controller.themeColor

        QQC2.AbstractButton {
            id: settingsButton
            objectName: "settingsButton"
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            Accessible.name: Texts.t.Settings
            onClicked: root.controller.btnConfig_Click()
            background: Rectangle {
                radius: width / 2
                color: "white"
                opacity: settingsButton.pressed ? 0.25 : 0
            }
            contentItem: Item {
                IconImage {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    name: "settings"
                    color: "white"
                }
            }
        }

        Text {
            objectName: "titleLabel"
            anchors.centerIn: parent
            width: parent.width - 2 * 56
            horizontalAlignment: Text.AlignHCenter
            text: root.controller.title
            color: "white"
            font.pixelSize: 18
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }

        QQC2.AbstractButton {
            id: refreshButton
            objectName: "refreshButton"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            visible: !root.controller.updating
            Accessible.name: Texts.t.A11y_Refresh
            onClicked: root.controller.btnRefresh_Click()
            background: Rectangle {
                radius: width / 2
                color: "white"
                opacity: refreshButton.pressed ? 0.25 : 0
            }
            contentItem: Item {
                IconImage {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    name: "refresh"
                    color: "white"
                }
            }
        }

        ActivitySpinner {
            objectName: "refreshSpinner"
            anchors.centerIn: refreshButton
            width: 22
            height: 22
            visible: root.controller.updating
            color: "white"
        }
    }

    // ---- the list side: source area, last update, list ------------------------------------------------------

    Item {
        id: listPane
        anchors.left: parent.left
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: root.wide ? keyboardPane.x : root.width

        Rectangle {
            id: band
            objectName: "sourceBand"
            anchors.left: parent.left
            anchors.top: parent.top
            // On a wide window the band runs over the keyboard too: the amount stands above its keys.
            width: root.width
            height: sourceArea.height + lastUpdate.height + 16
            color: root.controller.themeColor

            // The source area: flag, code and the amount typed for it. Tapping it brings up the keyboard.
            Item {
                id: sourceArea
                objectName: "sourceArea"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                y: 4
                height: 66
                clip: true

                Image {
                    id: sourceFlag
                    objectName: "sourceFlag"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    visible: root.controller.fromCurrencyCode.length > 0
                    source: visible ? QXFlagImage.source(root.controller.fromCurrencyCode) : ""
                    sourceSize: Qt.size(80, 80)
                    asynchronous: true
                    smooth: true
                    mipmap: true
                }

                Text {
                    id: sourceCode
                    objectName: "sourceCode"
                    anchors.left: sourceFlag.right
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.controller.fromCurrencyCode
                    color: "white"
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }

                AmountText {
                    id: amountField
                    objectName: "amountField"
                    anchors.left: sourceCode.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: parent.height
                    text: root.controller.amountText
                    color: "white"
                    pixelSize: 45
                }

                MouseArea {
                    objectName: "amountFieldArea"
                    anchors.fill: parent
                    Accessible.role: Accessible.EditableText
                    Accessible.name: Texts.t.A11y_Amount + " " + root.controller.fromCurrencyCode + " " + root.controller.amountText
                    onClicked: root.controller.btnInput_Click()
                }
            }

            Text {
                id: lastUpdate
                objectName: "lastUpdateLabel"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.top: sourceArea.bottom
                anchors.topMargin: 2
                text: root.controller.lastUpdateText
                color: "white"
                opacity: 0.8
                font.pixelSize: 12
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }

        ListView {
            id: list
            objectName: "currencyList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: band.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: root.wide ? 0 : Math.max(0, root.height - keyboardPane.y)
            clip: true
            model: root.controller
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: false
            header: listHeader

            delegate: CurrencyRow {
                controller: root.controller
                listView: list
            }

            /// The row whose delete button is uncovered; opening another one closes it.
            property Item openRow: null

            // Dragging the list puts the keyboard away (a mouse wheel does not), and any scrolling closes an
            // uncovered delete button.
            onDraggingChanged: {
                if (list.dragging)
                    root.controller.dismissNumberKeyboard();
            }
            onMovementStarted: {
                if (list.openRow)
                    list.openRow.swipe.close();
            }

            displaced: Transition {
                NumberAnimation {
                    properties: "y"
                    duration: 160
                    easing.type: Easing.OutQuad
                }
            }
            move: Transition {
                NumberAnimation {
                    properties: "y"
                    duration: 160
                    easing.type: Easing.OutQuad
                }
            }
            remove: Transition {
                NumberAnimation {
                    property: "opacity"
                    to: 0
                    duration: 200
                }
            }

            footer: listFooter
        }

        Component {
            id: listHeader
            Item {
                width: list.width
                height: 5
            }
        }

        Component {
            id: listFooter
            Item {
                width: list.width
                height: 70

                Rectangle {
                    objectName: "listFooterCard"
                    x: 5
                    y: 5
                    width: parent.width - 10
                    height: 40
                    radius: 10
                    color: QXCellHelper.backgroundColorOfCell

                    QQC2.AbstractButton {
                        id: addButton
                        objectName: "addButton"
                        x: parent.width / 2 - 20 - 60 - width
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40
                        height: 40
                        Accessible.name: Texts.t.AddCurrency_Title
                        onClicked: root.controller.btnAdd_Click()
                        contentItem: Item {
                            IconImage {
                                anchors.centerIn: parent
                                width: 26
                                height: 26
                                name: "add"
                                color: root.controller.themeColor
                                opacity: addButton.pressed ? 0.5 : 1
                            }
                        }
                        background: Item {}
                    }

                    QQC2.AbstractButton {
                        id: sortButton
                        objectName: "sortButton"
                        x: parent.width / 2 + 20 + 60
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40
                        height: 40
                        Accessible.name: root.controller.sorting ? Texts.t.A11y_SortDone : Texts.t.A11y_Sort
                        onClicked: root.controller.btnSort_Click()
                        contentItem: Item {
                            IconImage {
                                anchors.centerIn: parent
                                width: 26
                                height: 26
                                name: root.controller.sorting ? "done" : "sort"
                                color: root.controller.themeColor
                                opacity: sortButton.pressed ? 0.5 : 1
                            }
                        }
                        background: Item {}
                    }
                }
            }
        }
    }

    // ---- the keyboard -----------------------------------------------------------------------------------------

    Item {
        id: keyboardPane
        objectName: "keyboardPane"
        readonly property bool shown: root.controller.keyboardShown
        readonly property real keyboardHeight: keyboardLoader.item ? keyboardLoader.item.implicitHeight : 0

        // On a wide window the pane stands on the right below the source band and folds away to the right; on a
        // phone it rises from the bottom edge.
        x: root.wide ? (shown ? root.width - width : root.width) : 0
        y: root.wide ? header.height + band.height : (shown ? root.height - height : root.height)
        width: root.wide ? root.keyboardPaneWidth : root.width
        height: root.wide ? root.height - y : keyboardHeight
        visible: x < root.width && y < root.height

        Behavior on x {
            enabled: root.animated
            NumberAnimation {
                duration: 250
                easing.type: Easing.OutCubic
            }
        }
        Behavior on y {
            enabled: root.animated
            NumberAnimation {
                duration: 250
                easing.type: Easing.OutCubic
            }
        }

        Loader {
            id: keyboardLoader
            objectName: "keyboardLoader"
            anchors.fill: parent
            active: root.keyboardWanted && root.controller.numberKeyboard !== null
            asynchronous: true
            sourceComponent: NumberKeyboard {
                controller: root.controller.numberKeyboard
                fillHeight: root.wide
            }
        }
    }

    // The floating button that brings the keyboard back: out of sight while the keyboard is up.
    QQC2.AbstractButton {
        id: keyboardButton
        objectName: "keyboardButton"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.controller.keyboardShown ? -100 : 10
        width: 56
        height: 56
        Accessible.name: Texts.t.A11y_ShowKeyboard
        onClicked: root.controller.btnKeyboard_Click()

        Behavior on anchors.bottomMargin {
            enabled: root.animated
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }

        background: Rectangle {
            radius: width / 2
            color: root.controller.themeColor
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.08)
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "black"
                opacity: keyboardButton.pressed ? 0.2 : 0
            }
        }
        contentItem: Item {
            IconImage {
                anchors.centerIn: parent
                width: 28
                height: 28
                name: "keyboard"
                color: "white"
            }
        }
    }
}
