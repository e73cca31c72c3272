import QtQuick
import QtQuick.Controls.Material.impl

// The Material elevation shadow, drawn straight behind its parent. The style draws it through
// two offscreen layers per raised control (a texture of the control plus 100 px all round, and
// shader variants of their own), which made a dozen buttons cost more memory than the window.
// For an opaque control the picture is the same.
Item {
    id: shadow

    property int elevation: 0

    // Material Design's three shadows per elevation (offset, blur, spread), as Angular Material
    // gives them (MIT licence); controls here are raised at most 8.
    readonly property var levels: [
        [[0, 0, 0], [0, 0, 0], [0, 0, 0]],
        [[1, 3, 0], [1, 1, 0], [2, 1, -1]],
        [[1, 5, 0], [2, 2, 0], [3, 1, -2]],
        [[1, 8, 0], [3, 4, 0], [3, 3, -2]],
        [[2, 4, -1], [4, 5, 0], [1, 10, 0]],
        [[3, 5, -1], [5, 8, 0], [1, 14, 0]],
        [[3, 5, -1], [6, 10, 0], [1, 18, 0]],
        [[4, 5, -2], [7, 10, 1], [2, 16, 1]],
        [[5, 5, -3], [8, 10, 1], [3, 14, 2]]
    ]
    readonly property var level: levels[Math.max(0, Math.min(elevation, levels.length - 1))]

    anchors.fill: parent
    // Below the parent's own drawing.
    z: -1
    visible: elevation > 0

    // The three shadows of the level, each with its own strength.
    Repeater {
        model: [0.2, 0.14, 0.12]
        delegate: BoxShadow {
            required property real modelData
            required property int index
            source: shadow.parent
            offsetY: shadow.level[index][0]
            blurRadius: shadow.level[index][1]
            spreadRadius: shadow.level[index][2]
            color: Qt.rgba(0, 0, 0, modelData)
        }
    }
}
