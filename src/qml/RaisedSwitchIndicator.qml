import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// The track and handle of a Material switch, the handle's shadow drawn by Elevation instead of
// the style's layers. The control places it (x, y), as the style's switches do.
Item {
    id: indicator

    property T.AbstractButton control
    readonly property Item handle: handle

    implicitWidth: 38
    implicitHeight: 32

    Rectangle {
        width: parent.width
        height: 14
        radius: height / 2
        y: parent.height / 2 - height / 2
        color: !indicator.control.enabled ? indicator.control.Material.switchDisabledTrackColor
             : indicator.control.checked ? indicator.control.Material.switchCheckedTrackColor
             : indicator.control.Material.switchUncheckedTrackColor
    }

    Rectangle {
        id: handle
        x: Math.max(0, Math.min(parent.width - width,
                                indicator.control.visualPosition * parent.width - (width / 2)))
        y: (parent.height - height) / 2
        width: 20
        height: 20
        radius: width / 2
        color: !indicator.control.enabled ? indicator.control.Material.switchDisabledHandleColor
             : indicator.control.checked ? indicator.control.Material.switchCheckedHandleColor
             : indicator.control.Material.switchUncheckedHandleColor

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
