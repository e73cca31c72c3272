import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts

// A list row: a title over a dropdown. Entries are shown and reported exactly as passed;
// translating them is the caller's task. While no entry equals `value` (or `value` is
// null/undefined) the dropdown shows `hint`.
Item {
    id: row

    property string title
    property string hint
    property var value
    property var options: []
    // The combo box, for tests and for callers that want to tune it.
    readonly property alias comboBox: combo

    signal chosen(string text)

    readonly property int selectedIndex: value === undefined || value === null
                                         ? -1 : options.indexOf(value)

    implicitWidth: content.implicitWidth + 32
    implicitHeight: content.implicitHeight + 16

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 4

        Label {
            objectName: row.objectName ? row.objectName + "Title" : ""
            Layout.fillWidth: true
            text: row.title
            font.pixelSize: 16
            elide: Text.ElideRight
        }

        ComboBox {
            id: combo
            objectName: row.objectName ? row.objectName + "Combo" : ""
            Layout.preferredWidth: Math.min(content.width, 560)
            model: row.options
            currentIndex: row.selectedIndex
            // Shown from `value` directly: the combo box moves its own index on clicks and
            // model resets.
            displayText: row.selectedIndex < 0 ? row.hint : row.options[row.selectedIndex]
            Accessible.name: row.title

            // A raised box as Qt 6.4's Material draws it (its shadow as the style's own),
            // whichever Qt runs: Qt 6.5's (Material 3) draws an outlined text field, taller and
            // without a shadow.
            topInset: 6
            bottomInset: 6
            Material.elevation: pressed ? 8 : 2
            background: Rectangle {
                implicitWidth: 120
                implicitHeight: 36
                radius: 2
                color: combo.Material.dialogColor

                layer.enabled: combo.enabled && combo.Material.elevation > 0
                layer.effect: ElevationEffect {
                    elevation: combo.Material.elevation
                }

                Ripple {
                    clipRadius: 2
                    width: parent.width
                    height: parent.height
                    pressed: combo.pressed
                    anchor: combo
                    active: enabled && (combo.pressed || combo.visualFocus || combo.hovered)
                    color: combo.Material.rippleColor
                }
            }

            function followValue() {
                currentIndex = Qt.binding(() => row.selectedIndex)
            }
            onModelChanged: followValue()
            onActivated: index => {
                followValue()
                row.chosen(row.options[index])
            }
        }
    }
}
