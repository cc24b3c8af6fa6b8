import QtQuick
import QtQuick.Shapes
import Tivora.UiKit

// The disclosure mark at the right end of a row that leads somewhere.
Shape {
    width: 8
    height: 13

    ShapePath {
        strokeColor: QXCellHelper.separatorLineColor
        strokeWidth: 2
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        startX: 1
        startY: 1
        PathLine { x: 7; y: 6.5 }
        PathLine { x: 1; y: 12 }
    }
}
