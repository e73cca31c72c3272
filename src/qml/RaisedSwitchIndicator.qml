import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// The track and handle of a Material switch, the handle's shadow drawn by Elevation instead of
// the style's layers. The control places it (x, y), as the style's switches do. The colours are
// those of Qt 6.4's Material switch: Qt 6.5's (Material 3) is another design, a wide track with
// a border, and has other colour properties.
Item {
    id: indicator

    property T.AbstractButton control
    readonly property Item handle: handle
    readonly property bool dark: control.Material.theme === Material.Dark
    readonly property color accent: control.Material.accentColor

    implicitWidth: 38
    implicitHeight: 32

    Rectangle {
        width: parent.width
        height: 14
        radius: height / 2
        y: parent.height / 2 - height / 2
        color: !indicator.control.enabled ? (indicator.dark ? "#19ffffff" : "#1e000000")
             : indicator.control.checked ? Qt.rgba(indicator.accent.r, indicator.accent.g, indicator.accent.b, 0.5)
             : (indicator.dark ? "#4cffffff" : "#42000000")
    }

    Rectangle {
        id: handle
        x: Math.max(0, Math.min(parent.width - width,
                                indicator.control.visualPosition * parent.width - (width / 2)))
        y: (parent.height - height) / 2
        width: 20
        height: 20
        radius: width / 2
        color: !indicator.control.enabled ? (indicator.dark ? "#424242" : "#bdbdbd")
             : indicator.control.checked ? indicator.accent
             : (indicator.dark ? "#bdbdbd" : "#fafafa")

        Behavior on x {
            enabled: !indicator.control.pressed
            SmoothedAnimation {
                duration: 300
            }
        }

        Elevation {
            elevation: 1
        }
    }
}
