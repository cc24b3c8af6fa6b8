pragma ComponentBehavior: Bound
import QtQuick
import Tivora.UiKit

// An amount in the seven-segment font. Characters the segment font has no glyph for (the "," of many
// locales, the no-break and narrow no-break spaces and "’" some use for grouping, "∞", other scripts'
// digits) are drawn in the interface font on the same baseline, so every locale's amount reads correctly.
// The text shrinks to fit the item's width and is aligned to its right edge.
Item {
    id: root

    property string text
    property color color: QXCellHelper.titleColor
    property real pixelSize: 45
    property int horizontalAlignment: Text.AlignRight
    /// The width the text takes at full size.
    readonly property real naturalWidth: row.implicitWidth

    implicitWidth: row.implicitWidth
    implicitHeight: textAscent + Math.max(segmentMetrics.descent, interfaceMetrics.descent)

    readonly property real textAscent: Math.max(segmentMetrics.ascent, interfaceMetrics.ascent)
    readonly property real fit: row.implicitWidth > 0 ? Math.min(1, root.width / row.implicitWidth) : 1

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    FontMetrics {
        id: segmentMetrics
        font.family: QXFontHelper.amountFontFamily
        font.pixelSize: root.pixelSize
    }

    FontMetrics {
        id: interfaceMetrics
        font.pixelSize: root.pixelSize * 0.92
    }

    Row {
        id: row
        x: root.horizontalAlignment === Text.AlignLeft ? 0
            : root.horizontalAlignment === Text.AlignHCenter ? (root.width - width) / 2 : root.width - width
        y: (root.height - root.implicitHeight) / 2
        scale: root.fit
        transformOrigin: root.horizontalAlignment === Text.AlignLeft ? Item.Left
            : root.horizontalAlignment === Text.AlignHCenter ? Item.Center : Item.Right

        Repeater {
            model: QXFontHelper.amountRuns(root.text)

            Text {
                required property var modelData
                y: root.textAscent - (modelData.segment ? segmentMetrics.ascent : interfaceMetrics.ascent)
                text: modelData.text
                color: root.color
                font: modelData.segment ? segmentMetrics.font : interfaceMetrics.font
                textFormat: Text.PlainText
            }
        }
    }
}
