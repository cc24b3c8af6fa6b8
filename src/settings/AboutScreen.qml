import QtQuick
import Tivora.UiKit

// No "pragma ComponentBehavior: Bound" here: Qt 6.4 refuses to build a bound ListView header or footer
// ("Cannot instantiate bound component outside its creation context").

// The about screen: the product's icon, name and version on a banner in the theme colour, the rows for the
// social page, sharing, rating, feedback and the privacy policy, and the thanks text with the maker's notice.
// QXAboutController does the work; this file lays it out, forwards taps and shows its toasts and alerts.
Rectangle {
    id: root
    objectName: "aboutScreen"

    required property QtObject controller

    signal closeRequested()

    color: QXCellHelper.backgroundColorOfTable
    focus: true
    Keys.onBackPressed: root.closeRequested()
    Keys.onEscapePressed: root.closeRequested()

    NavigatorBar {
        id: header
        objectName: "aboutHeader"
        width: parent.width
        z: 1
        color: root.controller.themeColor
        title: root.controller.title
        backTitle: Texts.t.Settings
        onBackClicked: root.closeRequested()
    }

    ListView {
        id: list
        objectName: "aboutList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        model: root.controller.model
        boundsBehavior: Flickable.StopAtBounds

        header: Rectangle {
            objectName: "aboutBanner"
            width: ListView.view.width
            height: 190
            color: root.controller.themeColor

            Column {
                anchors.centerIn: parent
                spacing: 6

                // A faint light edge keeps the icon apart from a banner of the same blue.
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 88
                    height: 88
                    radius: 17
                    color: Qt.rgba(1, 1, 1, 0.35)

                    Image {
                        objectName: "aboutIcon"
                        anchors.centerIn: parent
                        width: 84
                        height: 84
                        sourceSize: Qt.size(252, 252)
                        source: "qrc:/Tivora/Settings/images/pro_icon_tivora.svg"
                        smooth: true
                        Accessible.role: Accessible.Graphic
                        Accessible.name: root.controller.displayName
                    }
                }

                Text {
                    objectName: "aboutName"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.controller.displayName
                    color: "white"
                    font.pixelSize: 20
                    font.bold: true
                }

                Text {
                    objectName: "aboutVersion"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.controller.versionText
                    color: "white"
                    font.pixelSize: 14
                }
            }
        }

        footer: Item {
            width: ListView.view.width
            height: 180

            Column {
                anchors.top: parent.top
                anchors.topMargin: 24
                x: 24
                width: parent.width - 48
                spacing: 10

                Text {
                    objectName: "aboutThanks"
                    width: parent.width
                    text: root.controller.thanksText
                    color: QXCellHelper.headerFooterColor
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }

                Text {
                    objectName: "aboutMakerNotice"
                    width: parent.width
                    text: root.controller.makerNotice
                    color: QXCellHelper.headerFooterColor
                    font.pixelSize: 15
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }

        // Sections after the first start 40 points below the one before.
        delegate: Item {
            id: cell

            required property string key
            required property string title
            required property string section
            required property int rowInSection
            required property bool lastInSection

            readonly property real gap: rowInSection === 0 && section !== "0" ? 40 : 0

            width: ListView.view.width
            height: gap + 44

            Rectangle {
                objectName: "aboutRow_" + cell.key
                y: cell.gap
                width: parent.width
                height: 44
                color: rowArea.pressed ? QXCellHelper.backgroundHighlightedColorOfCell : QXCellHelper.backgroundColorOfCell

                Accessible.role: Accessible.Button
                Accessible.name: cell.title
                Accessible.onPressAction: root.controller.didSelectRowWithKey(cell.key)

                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: mark.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: cell.title
                    color: QXCellHelper.titleColor
                    font.pixelSize: 17
                    elide: Text.ElideRight
                }

                Disclosure {
                    id: mark
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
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

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    onClicked: root.controller.didSelectRowWithKey(cell.key)
                }
            }
        }
    }

    Connections {
        target: root.controller
        function onToastRequested(text) {
            QXMessageBox.showToast(root, text);
        }
        function onAlertRequested(title, message, buttonTitle) {
            QXMessageBox.showAlert(root, title, message, buttonTitle, undefined);
        }
    }
}
