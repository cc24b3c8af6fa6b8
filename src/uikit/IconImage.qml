pragma ComponentBehavior: Bound
import QtQuick
import Tivora.UiKit

// One of the toolkit's line icons (QXIcon) in a colour, rendered at the item's size in device pixels.
Image {
    id: root

    property string name
    property color color: QXCellHelper.titleColor

    width: 24
    height: 24
    source: root.name.length > 0 ? QXIcon.source(root.name, root.color) : ""
    sourceSize: Qt.size(Math.ceil(root.width * Screen.devicePixelRatio), Math.ceil(root.height * Screen.devicePixelRatio))
    fillMode: Image.PreserveAspectFit
    smooth: true
    cache: true
    // Rendered on the image reader's thread; an icon drawn before comes from the cache at once.
    asynchronous: true
}
