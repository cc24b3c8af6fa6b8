pragma ComponentBehavior: Bound
import QtQuick
import QtCharts
import Tivora.UiKit

// The rate-history chart of a currency pair. The controller (QXChartController) loads the periods, fills the
// graph's series and answers touches; this file lays the screen out and forwards taps.
Rectangle {
    id: root
    objectName: "chartScreen"

    required property QtObject controller

    signal closeRequested()

    color: QXCellHelper.backgroundColorOfTable
    focus: true

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true;
            root.controller.btnBack_Click();
        }
    }

    Connections {
        target: root.controller
        function onCloseRequested() {
            root.closeRequested();
        }
    }

    Component.onCompleted: {
        root.controller.setSeries(upperSeries);
        root.controller.viewDidAppear();
    }

    // ---- header ----------------------------------------------------------------------------------------------

    Rectangle {
        id: header
        objectName: "chartHeader"
        anchors.top: parent.top
        width: parent.width
        height: 56
        color: root.controller.themeColor

        Item {
            objectName: "chartBack"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            opacity: backArea.pressed ? 0.5 : 1

            Accessible.role: Accessible.Button
            Accessible.name: Texts.t.Chart_Back
            Accessible.onPressAction: root.controller.btnBack_Click()

            IconImage {
                anchors.centerIn: parent
                width: 26
                height: 26
                name: "back"
                color: "white"
            }

            MouseArea {
                id: backArea
                anchors.fill: parent
                onClicked: root.controller.btnBack_Click()
            }
        }

        Text {
            objectName: "chartTitle"
            anchors.centerIn: parent
            width: parent.width - 2 * 64
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: Texts.t.Chart_Title
            color: "white"
            font.pixelSize: 17
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    // ---- the pair --------------------------------------------------------------------------------------------

    Item {
        id: pair
        anchors.top: header.bottom
        width: parent.width
        height: 64

        Row {
            anchors.centerIn: parent
            spacing: 10

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                sourceSize: Qt.size(64, 64)
                source: root.controller.sourceCode.length > 0 ? QXFlagImage.source(root.controller.sourceCode) : ""
                smooth: true
                mipmap: true
            }

            Text {
                objectName: "chartSourceCode"
                anchors.verticalCenter: parent.verticalCenter
                text: root.controller.sourceCode
                color: QXCellHelper.titleColor
                font.pixelSize: 20
                font.bold: true
            }

            IconImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                name: "arrow"
                color: QXCellHelper.titleColor
            }

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                sourceSize: Qt.size(64, 64)
                source: QXFlagImage.source(root.controller.targetCode)
                smooth: true
                mipmap: true
            }

            Text {
                objectName: "chartTargetCode"
                anchors.verticalCenter: parent.verticalCenter
                text: root.controller.targetCode
                color: QXCellHelper.titleColor
                font.pixelSize: 20
                font.bold: true
            }
        }
    }

    // ---- the graph -------------------------------------------------------------------------------------------

    Rectangle {
        id: card
        objectName: "chartCard"
        anchors.top: pair.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: lowHigh.top
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.bottomMargin: 6
        radius: 10
        clip: true
        color: QXCellHelper.backgroundColorOfCell

        ChartView {
            id: chartView
            objectName: "chartView"
            anchors.fill: parent
            anchors.topMargin: 12
            anchors.bottomMargin: 2
            backgroundColor: "transparent"
            plotAreaColor: "transparent"
            backgroundRoundness: 0
            legend.visible: false
            antialiasing: true
            animationOptions: ChartView.NoAnimation
            margins.top: 0
            margins.bottom: 0
            margins.left: 0
            margins.right: 0

            Accessible.role: Accessible.Graphic
            Accessible.name: Texts.t.Chart_Title + ", " + root.controller.lowText + ", " + root.controller.highText

            ValueAxis {
                id: axisX
                min: 0
                max: Math.max(1, root.controller.pointCount - 1)
                visible: false
                gridVisible: false
                lineVisible: false
                labelsVisible: false
            }

            ValueAxis {
                id: axisY
                min: root.controller.axisMinY
                max: root.controller.axisMaxY
                visible: false
                gridVisible: false
                lineVisible: false
                labelsVisible: false
            }

            AreaSeries {
                id: areaSeries
                objectName: "chartAreaSeries"
                axisX: axisX
                axisY: axisY
                color: root.controller.themeColor
                // No outline: the area's edge is the curve, and stroking five years of points would cost twice
                // the fill (bench/chart_bench).
                borderColor: "transparent"
                borderWidth: 0
                upperSeries: LineSeries {
                    id: upperSeries
                }
            }
        }

        // The touched point: a line from the point down to the bottom of the graph, a dot, and the pop-up.
        readonly property bool touching: root.controller.touchedIndex >= 0
        readonly property point touchedPoint: touching ? chartView.mapToPosition(
                                                             Qt.point(root.controller.touchedIndex,
                                                                      root.controller.touchedRate), areaSeries)
                                                       : Qt.point(0, 0)

        // The graph takes touches a little beyond its ends, so that the first and last points are easy to reach.
        MouseArea {
            id: touchArea
            objectName: "chartTouchArea"

            readonly property real reach: 12

            x: chartView.x + chartView.plotArea.x - reach
            y: chartView.y + chartView.plotArea.y
            width: chartView.plotArea.width + 2 * reach
            height: chartView.plotArea.height
            enabled: root.controller.pointCount > 0
            preventStealing: true

            function report(mouse) {
                const value = chartView.mapToValue(Qt.point(mouse.x - reach + chartView.plotArea.x,
                                                             mouse.y + chartView.plotArea.y), areaSeries);
                root.controller.touchAtValue(value.x);
            }

            onPressed: mouse => report(mouse)
            onPositionChanged: mouse => report(mouse)
            onReleased: root.controller.endTouch()
            onCanceled: root.controller.endTouch()
        }

        Rectangle {
            objectName: "chartTouchLine"
            visible: card.touching
            x: chartView.x + card.touchedPoint.x - width / 2
            y: chartView.y + card.touchedPoint.y
            width: 1.5
            height: Math.max(0, chartView.plotArea.y + chartView.plotArea.height - card.touchedPoint.y)
            color: "white"
        }

        Rectangle {
            visible: card.touching
            x: chartView.x + card.touchedPoint.x - width / 2
            y: chartView.y + card.touchedPoint.y - height / 2
            width: 12
            height: 12
            radius: 6
            color: root.controller.themeColor
            border.color: "white"
            border.width: 2.5
        }

        Rectangle {
            id: popUp
            objectName: "chartPopUp"
            visible: card.touching
            width: 140
            height: 50
            radius: 3
            color: QXCellHelper.backgroundColorOfTable
            border.width: 1
            border.color: QXCellHelper.separatorLineColor
            x: Math.max(4, Math.min(card.width - width - 4, chartView.x + card.touchedPoint.x - width / 2))
            y: {
                const above = chartView.y + card.touchedPoint.y - height - 14;
                return above >= 4 ? above : chartView.y + card.touchedPoint.y + 14;
            }

            Text {
                objectName: "chartPopUpText"
                x: 5
                y: 5
                width: 130
                height: 40
                text: root.controller.popUpText
                color: QXCellHelper.titleColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
                font.pixelSize: 14
            }
        }

        ActivitySpinner {
            objectName: "chartSpinner"
            anchors.centerIn: parent
            width: 30
            height: 30
            visible: root.controller.loading
            color: QXCellHelper.titleColor
        }

        Rectangle {
            objectName: "chartRefresh"
            anchors.centerIn: parent
            width: 56
            height: 56
            radius: 28
            visible: root.controller.refreshVisible
            color: "white"
            border.width: 1
            border.color: QXCellHelper.separatorLineColor
            opacity: refreshArea.pressed ? 0.6 : 1

            Accessible.role: Accessible.Button
            Accessible.name: Texts.t.Chart_Refresh
            Accessible.onPressAction: root.controller.btnRefresh_Click()

            IconImage {
                anchors.centerIn: parent
                width: 30
                height: 30
                name: "refresh"
                color: "black"
            }

            MouseArea {
                id: refreshArea
                anchors.fill: parent
                onClicked: root.controller.btnRefresh_Click()
            }
        }
    }

    // ---- low and high, the period selector, the data source ---------------------------------------------------

    Item {
        id: lowHigh
        anchors.bottom: periods.top
        anchors.bottomMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 30

        Text {
            objectName: "chartLow"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width / 2 - 4
            elide: Text.ElideRight
            text: root.controller.lowText
            color: QXCellHelper.titleColor
            font.pixelSize: 15
        }

        Text {
            objectName: "chartHigh"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width / 2 - 4
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            text: root.controller.highText
            color: QXCellHelper.titleColor
            font.pixelSize: 15
        }
    }

    Rectangle {
        id: periods
        objectName: "chartPeriods"
        anchors.bottom: dataSource.top
        anchors.bottomMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 520)
        height: 32
        radius: 7
        color: "transparent"
        border.width: 1
        border.color: root.controller.themeColor
        clip: true

        Row {
            anchors.fill: parent

            Repeater {
                model: 7

                Rectangle {
                    id: segment
                    required property int index
                    readonly property bool selected: segment.index === root.controller.selectedSegment

                    objectName: "chartPeriod_" + index
                    width: periods.width / 7
                    height: periods.height
                    color: segment.selected ? root.controller.themeColor
                                            : segmentArea.pressed ? Qt.rgba(root.controller.themeColor.r, root.controller.themeColor.g, root.controller.themeColor.b, 0.15)
                                                                  : "transparent"

                    Accessible.role: Accessible.RadioButton
                    Accessible.name: Texts.t["Chart_Period_Name_" + (segment.index + 1)]
                    Accessible.checkable: true
                    Accessible.checked: segment.selected
                    Accessible.onPressAction: segmentArea.choose()

                    Rectangle {
                        visible: segment.index > 0
                        width: 1
                        height: parent.height
                        color: root.controller.themeColor
                    }

                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 4
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: Texts.t["Chart_Period_" + (segment.index + 1)]
                        color: segment.selected ? "white" : root.controller.themeColor
                        font.pixelSize: 13
                        font.bold: segment.selected
                    }

                    MouseArea {
                        id: segmentArea
                        anchors.fill: parent
                        // Like a segmented control, a tap on the selected segment changes nothing.
                        function choose() {
                            if (!segment.selected)
                                root.controller.scChart_Changed(segment.index);
                        }
                        onClicked: choose()
                    }
                }
            }
        }
    }

    Text {
        id: dataSource
        objectName: "chartDataSource"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: Texts.t.Chart_Source
        color: QXCellHelper.detailTitleColor
        font.pixelSize: 12
    }
}
