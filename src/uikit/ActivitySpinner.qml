pragma ComponentBehavior: Bound
import QtQuick

// The activity spinner: twelve bars, each fainter than the one before, turned a twelfth at a time. Drawn here so
// that it looks the same under every Controls style and renderer.
Item {
    id: root

    property color color: "white"
    property bool running: visible

    implicitWidth: 22
    implicitHeight: 22

    Accessible.role: Accessible.Animation
    Accessible.name: "busy"

    // The bars are made when the spinner is first shown: a hidden spinner costs no items.
    Repeater {
        model: root.visible ? 12 : 0

        Rectangle {
            required property int index
            x: (root.width - width) / 2
            y: 0
            width: Math.max(2, root.width * 0.09)
            height: root.height * 0.28
            radius: width / 2
            color: root.color
            opacity: 1 - index / 12 * 0.85
            transform: Rotation {
                origin.x: width / 2
                origin.y: root.height / 2
                angle: -index * 30
            }
        }
    }

    RotationAnimator on rotation {
        running: root.running
        loops: Animation.Infinite
        from: 0
        to: 360
        duration: 1000
    }
}
