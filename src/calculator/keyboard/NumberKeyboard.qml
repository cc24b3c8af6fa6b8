pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as QQC2
import Tivora.UiKit

// The number keyboard: the expression line with the hide button, the key grid of the layout resource and a
// bottom strip, in the light or dark key colours. Every press goes to the controller (QXNumberKeyboard), which
// plays the click and runs the calculator; here the keys only pop their label, show the operator highlight and
// flash the clear key when the controller asks.
Rectangle {
    id: root
    objectName: "numberKeyboard"

    required property QtObject controller
    /// Fill the height given (a keyboard beside the list on a wide window): the keys grow up to the layout's
    /// largest key height and the expression line takes the rest.
    property bool fillHeight: false

    readonly property var metrics: root.controller.metrics
    readonly property real spacing: root.metrics.spacing
    readonly property int rows: root.metrics.rows
    readonly property int columns: root.metrics.columns
    readonly property real cellWidth: (root.width - (root.columns + 1) * root.spacing) / root.columns
    readonly property real gridRoom: root.height - root.metrics.topBarHeight - root.metrics.bottomStripHeight
                                     - (root.rows + 1) * root.spacing
    readonly property real keyHeight: root.fillHeight
                                      ? Math.max(root.metrics.keyHeight, Math.min(root.metrics.maxKeyHeight, root.gridRoom / root.rows))
                                      : root.metrics.keyHeight

    // The key colours of the light and dark appearance.
    readonly property bool dark: QXCellHelper.dark
    readonly property color backgroundColor: dark ? "#000000" : Qt.rgba(242 / 255, 242 / 255, 247 / 255, 1)
    readonly property color textColor: dark ? "#ffffff" : "#000000"
    readonly property color digitColor: dark ? Qt.rgba(96 / 255, 96 / 255, 97 / 255, 1) : "#ffffff"
    readonly property color operatorColor: dark ? Qt.rgba(54 / 255, 54 / 255, 54 / 255, 1)
                                                : Qt.rgba(169 / 255, 175 / 255, 186 / 255, 1)
    readonly property color equalColor: Qt.rgba(0, 122 / 255, 1, 1)

    implicitHeight: root.metrics.topBarHeight + root.rows * root.metrics.keyHeight + (root.rows + 1) * root.spacing
                    + root.metrics.bottomStripHeight
    color: root.backgroundColor

    // Taps between the keys stay on the keyboard.
    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        objectName: "keyboardTopLine"
        width: parent.width
        height: 1
        color: Qt.rgba(163 / 255, 164 / 255, 168 / 255, 1)
        z: 1
    }

    Item {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: grid.top

        Text {
            id: expression
            objectName: "expressionLabel"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: hideButton.left
            anchors.rightMargin: 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            height: Math.min(parent.height - 4, root.fillHeight ? 120 : 40)
            text: root.controller.expressionText
            color: root.textColor
            opacity: 0.75
            font.pixelSize: root.fillHeight ? 26 : 18
            fontSizeMode: Text.Fit
            minimumPixelSize: 11
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignBottom
            elide: Text.ElideLeft
            maximumLineCount: root.fillHeight ? 3 : 1
            wrapMode: root.fillHeight ? Text.WrapAnywhere : Text.NoWrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: root.controller.expressionText
        }

        // The hide button: a tab in the theme colour with a downward arrow.
        QQC2.AbstractButton {
            id: hideButton
            objectName: "hideKeyboardButton"
            anchors.right: parent.right
            anchors.rightMargin: root.spacing
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            width: 48
            height: 30
            Accessible.name: Texts.t.A11y_HideKeyboard
            onClicked: root.controller.dismiss()
            background: Rectangle {
                radius: 8
                color: root.controller.hideButtonBackgroundColor
                opacity: hideButton.pressed ? 0.7 : 1
            }
            contentItem: Item {
                IconImage {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    name: "hide"
                    color: root.controller.hideButtonForegroundColor
                }
            }
        }
    }

    Item {
        id: grid
        objectName: "keyGrid"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.metrics.bottomStripHeight
        height: root.rows * root.keyHeight + (root.rows + 1) * root.spacing

        Repeater {
            model: root.controller.keys

            QQC2.AbstractButton {
                id: key

                required property var modelData
                readonly property string keyStyle: key.modelData.style
                readonly property bool highlighted: key.modelData.highlight !== undefined
                                                    && root.controller.keyboardHighlightType === key.modelData.highlight
                readonly property color baseColor: key.keyStyle === "digit" ? root.digitColor
                                                 : key.keyStyle === "equal" ? root.equalColor : root.operatorColor
                /// True while the clear key flashes for a refused key.
                property bool flashing: false

                objectName: "key_" + key.modelData.name
                x: root.spacing + key.modelData.column * (root.cellWidth + root.spacing)
                y: root.spacing + key.modelData.row * (root.keyHeight + root.spacing)
                width: key.modelData.columnSpan * root.cellWidth + (key.modelData.columnSpan - 1) * root.spacing
                height: root.keyHeight
                focusPolicy: Qt.NoFocus

                Accessible.role: Accessible.Button
                Accessible.name: key.modelData.accessible !== undefined ? Texts.t[key.modelData.accessible]
                                                                        : key.modelData.label
                onClicked: root.controller.keyboardClickWithKey(key.modelData.code)

                background: Rectangle {
                    radius: root.metrics.keyRadius
                    color: key.flashing ? "#ffffff"
                         : key.down ? (root.dark ? Qt.lighter(key.baseColor, 1.6) : Qt.darker(key.baseColor, 1.18))
                         : key.baseColor
                    // A hairline shadow under the light keys, as on a phone's own keyboard.
                    border.width: root.dark ? 0 : 0.5
                    border.color: Qt.rgba(0, 0, 0, 0.12)
                }

                contentItem: Item {
                    Text {
                        id: label
                        anchors.centerIn: parent
                        visible: key.modelData.label !== undefined
                        text: key.modelData.label !== undefined ? key.modelData.label : ""
                        color: key.keyStyle === "equal" ? "#ffffff"
                             : key.highlighted ? root.controller.highlightTextColor : root.textColor
                        font.pixelSize: key.keyStyle === "digit" ? 26 : 28
                        font.weight: key.keyStyle === "digit" ? Font.Normal : Font.Medium
                        textFormat: Text.PlainText
                    }

                    IconImage {
                        id: icon
                        anchors.centerIn: parent
                        visible: key.modelData.icon !== undefined
                        width: 28
                        height: 28
                        name: key.modelData.icon !== undefined ? key.modelData.icon : ""
                        color: root.textColor
                    }
                }

                // The label pops on every press.
                SequentialAnimation {
                    id: pop
                    NumberAnimation {
                        targets: [label, icon]
                        property: "scale"
                        to: 1.7
                        duration: 200
                        easing.type: Easing.OutQuad
                    }
                    NumberAnimation {
                        targets: [label, icon]
                        property: "scale"
                        to: 1.0
                        duration: 200
                        easing.type: Easing.InQuad
                    }
                }

                // Three quick fades of the clear key, on a white background.
                SequentialAnimation {
                    id: flash
                    PropertyAction {
                        target: key
                        property: "flashing"
                        value: true
                    }
                    SequentialAnimation {
                        loops: 3
                        NumberAnimation {
                            target: key
                            property: "opacity"
                            to: 0
                            duration: 100
                        }
                        NumberAnimation {
                            target: key
                            property: "opacity"
                            to: 1
                            duration: 100
                        }
                    }
                    PropertyAction {
                        target: key
                        property: "flashing"
                        value: false
                    }
                }

                Connections {
                    target: root.controller
                    function onKeyTriggered(code) {
                        if (code === key.modelData.code)
                            pop.restart();
                    }
                    function onClearKeyFlashRequested() {
                        if (key.modelData.code === 12)
                            flash.restart();
                    }
                }
            }
        }
    }
}
