import QtQuick
import QtQuick.Shapes

// The review prompt's star: a five-pointed white star with a soft golden edge, drawn to fit the item.
Item {
    id: root

    readonly property real outer: Math.min(width, height) / 2
    readonly property real inner: outer * 0.45

    function point(i) {
        const radius = i % 2 === 0 ? root.outer : root.inner;
        const angle = -Math.PI / 2 + i * Math.PI / 5;
        return Qt.point(width / 2 + radius * Math.cos(angle), height / 2 + radius * Math.sin(angle));
    }

    Shape {
        anchors.fill: parent

        ShapePath {
            fillColor: "white"
            strokeColor: Qt.rgba(1.0, 0.84, 0.35, 1)
            strokeWidth: 2
            joinStyle: ShapePath.RoundJoin
            startX: root.point(0).x
            startY: root.point(0).y
            PathPolyline {
                path: [root.point(0), root.point(1), root.point(2), root.point(3), root.point(4), root.point(5),
                    root.point(6), root.point(7), root.point(8), root.point(9), root.point(0)]
            }
        }
    }
}
