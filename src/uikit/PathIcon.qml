import QtQuick
import QtQuick.Shapes

// A line icon drawn from an SVG path on a 24 × 24 grid, scaled to the item's size and stroked in one colour:
// the screens' tinted glyphs (done, back, check, search, refresh) without image assets to tint.
Shape {
    id: icon

    property string path
    property color strokeColor: "white"
    property color fillColor: "transparent"
    property real lineWidth: 2

    width: 24
    height: 24

    ShapePath {
        strokeColor: icon.strokeColor
        fillColor: icon.fillColor
        strokeWidth: icon.lineWidth
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        scale: Qt.size(icon.width / 24, icon.height / 24)
        PathSvg { path: icon.path }
    }
}
