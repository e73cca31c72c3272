import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// A Material button whose shadow is drawn by Elevation instead of the style's layers; it looks
// and behaves as the style's own in Qt 6.4, flat or raised. Qt 6.5's Material (Material 3)
// draws buttons as taller, wider pills with mixed-case text and gives their colours through a
// function instead of properties; the program keeps one look, so the sizes are pinned here.
Button {
    id: control

    // Material 3's colours come from Material.buttonColor(...), Material 2's from properties.
    readonly property bool material3: typeof Material.buttonColor === "function"

    verticalPadding: 12
    leftPadding: 8
    rightPadding: 8
    spacing: 6
    font.capitalization: Font.AllUppercase

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 36

        radius: 2
        color: control.material3
               ? control.Material.buttonColor(control.Material.theme, control.Material.background,
                                              control.Material.accent, control.enabled, control.flat,
                                              control.highlighted, control.checked)
               : !control.enabled ? control.Material.buttonDisabledColor
               : control.highlighted ? (control.checked ? control.Material.highlightedCheckedButtonColor
                                                        : control.Material.highlightedButtonColor)
               : control.Material.buttonColor

        Elevation {
            elevation: control.enabled && !control.flat && parent.color.a > 0 ? control.Material.elevation : 0
        }

        PaddedRectangle {
            y: parent.height - 4
            width: parent.width
            height: 4
            radius: 2
            topPadding: -2
            clip: true
            visible: control.checkable && (!control.highlighted || control.flat)
            color: control.checked && control.enabled ? control.Material.accentColor
                                                      : control.Material.secondaryTextColor
        }

        Ripple {
            clipRadius: 2
            width: parent.width
            height: parent.height
            pressed: control.pressed
            anchor: control
            active: enabled && (control.down || control.visualFocus || control.hovered)
            color: control.flat && control.highlighted ? control.Material.highlightedRippleColor
                                                       : control.Material.rippleColor
        }
    }
}
