import QtQuick
import Tivora.UiKit

// No "pragma ComponentBehavior: Bound" here: Qt 6.4 refuses to build a bound ListView header or footer
// ("Cannot instantiate bound component outside its creation context").

// The settings screen: key sound, interface language, decimal digits and theme colour, and the rows leading to
// the maker's other applications and to the about screen. QXConfigController holds the rows and does the work;
// this file lays them out and forwards taps.
Rectangle {
    id: root
    objectName: "settingsScreen"

    required property QtObject controller

    signal closeRequested()

    /// Closes the picker when it is open (the window's back key asks this first); false when nothing was open.
    function closeOverlay() {
        if (!picker.opened)
            return false;
        picker.cancel();
        return true;
    }

    color: QXCellHelper.backgroundColorOfTable
    focus: true
    Keys.onBackPressed: root.closeRequested()
    Keys.onEscapePressed: root.closeRequested()

    NavigatorBar {
        id: header
        objectName: "settingsHeader"
        width: parent.width
        z: 1
        color: root.controller.themeColor
        title: root.controller.title
        backTitle: Texts.t.CFBundleDisplayName
        onBackClicked: root.closeRequested()
    }

    ListView {
        id: list
        objectName: "settingsList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        model: root.controller.model
        boundsBehavior: Flickable.StopAtBounds

        footer: Item {
            width: ListView.view.width
            height: 44
        }

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250 }
        }
        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: 200 }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: 200; easing.type: Easing.OutCubic }
        }

        // Each section starts 10 points below the one before it.
        delegate: Item {
            id: cell

            required property string key
            required property string type
            required property string title
            required property string value
            required property string shownValue
            required property int rowInSection
            required property bool lastInSection

            readonly property bool isThemeList: key === "ThemeList"
            readonly property bool selectable: type !== "QXUISwitchIdentifier" && !isThemeList
            readonly property real gap: rowInSection === 0 ? 10 : 0

            width: ListView.view.width
            height: gap + card.height

            Rectangle {
                id: card
                objectName: "settingsRow_" + cell.key
                y: cell.gap
                width: parent.width
                height: cell.isThemeList ? 150 : 44
                color: rowArea.pressed && cell.selectable ? QXCellHelper.backgroundHighlightedColorOfCell
                                                          : QXCellHelper.backgroundColorOfCell

                Accessible.role: cell.type === "QXUISwitchIdentifier" ? Accessible.ListItem : Accessible.Button
                Accessible.name: cell.type === "QXUITitleValueIdentifier" ? cell.title + ", " + cell.shownValue
                                                                         : cell.title
                Accessible.onPressAction: if (cell.selectable) root.controller.didSelectRowWithKey(cell.key)

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    enabled: cell.selectable
                    onClicked: root.controller.didSelectRowWithKey(cell.key)
                }

                Text {
                    objectName: "settingsTitle_" + cell.key
                    visible: !cell.isThemeList
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: accessory.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: cell.title
                    color: QXCellHelper.titleColor
                    font.pixelSize: 17
                    elide: Text.ElideRight
                }

                // The right-hand side: the switch, the value, or the current colour, then the disclosure mark.
                Row {
                    id: accessory
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: cell.type === "QXUISwitchIdentifier" ? soundSwitch
                                       : cell.type === "QXUITitleValueIdentifier" ? valueText
                                       : cell.key === "Theme" ? themeSwatch : null
                    }

                    Disclosure {
                        visible: cell.selectable
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }

                Component {
                    id: soundSwitch
                    QXUISwitch {
                        objectName: "soundSwitch"
                        checked: cell.value === "1"
                        onColor: root.controller.themeColor
                        accessibleName: cell.title
                        onToggled: root.controller.swiCommon_Changed(checked)
                    }
                }

                Component {
                    id: valueText
                    Text {
                        objectName: "settingsValue_" + cell.key
                        text: cell.shownValue
                        color: QXCellHelper.detailTitleColor
                        font.pixelSize: 17
                    }
                }

                Component {
                    id: themeSwatch
                    Rectangle {
                        objectName: "themeSwatch"
                        width: 29
                        height: 29
                        radius: 5
                        color: root.controller.themeColor
                    }
                }

                // The twelve theme colours, three rows of four; the current one carries a check mark.
                Loader {
                    active: cell.isThemeList
                    x: 10
                    y: 10
                    width: parent.width - 20
                    sourceComponent: Grid {
                        id: themeGrid
                        objectName: "themeGrid"
                        readonly property real swatchWidth: card.width / 4 - 10
                        columns: 4
                        rowSpacing: 7
                        columnSpacing: (card.width - 20 - 4 * swatchWidth) / 3

                        Repeater {
                            model: root.controller.themeColors

                            Rectangle {
                                id: swatch
                                required property int index
                                required property color modelData
                                readonly property bool current: index === root.controller.themeIndex

                                objectName: "themeColor_" + index
                                width: themeGrid.swatchWidth
                                height: 40
                                radius: 5
                                color: modelData
                                opacity: swatchArea.pressed ? 0.7 : 1

                                Accessible.role: Accessible.Button
                                Accessible.name: Texts.t.ColorScheme + " " + (index + 1)
                                Accessible.checkable: true
                                Accessible.checked: swatch.current
                                Accessible.onPressAction: root.controller.btnTheme_Click(swatch.index)

                                Text {
                                    anchors.centerIn: parent
                                    visible: swatch.current
                                    text: "\u2713"
                                    color: "white"
                                    font.pixelSize: 20
                                    font.bold: true
                                }

                                MouseArea {
                                    id: swatchArea
                                    anchors.fill: parent
                                    onClicked: root.controller.btnTheme_Click(swatch.index)
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    visible: !cell.lastInSection
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    height: 1
                    color: QXCellHelper.separatorLineColor
                }
            }
        }
    }

    QXPickerView {
        id: picker
        headerTitle: root.controller.pickerTitle
        items: root.controller.pickerViewItems
        selectedRow: root.controller.pickerSelectedRow
        headerColor: root.controller.themeColor
        headerTextColor: "white"
        onSelectedItemsAtRows: rows => root.controller.pickerViewDidSelectedItemsAtRows(rows)
        onCanceled: root.controller.pickerViewDidCanceled()
    }

    Connections {
        target: root.controller
        function onPickerRequested() {
            picker.open();
        }
    }
}
