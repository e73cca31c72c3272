import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelmora

// The right pane: the casts and scripts for the selected device, the input forwarding
// switches for the next cast, and the way to the settings.
Pane {
    id: pane

    required property IndexController controller
    required property SettingsController settings
    readonly property var colors: Services.app.colors

    padding: 0
    background: null
    clip: true

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "screenCastButton"
            visible: pane.controller.showCast
            text: qsTranslate("Message", "Screen Cast")
            busy: pane.controller.screenCastBusy
            onClicked: pane.controller.screenCastPressed()
        }
        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "dexButton"
            text: qsTranslate("Message", "Screen Cast (Dex Mode)")
            busy: pane.controller.dexBusy
            onClicked: pane.controller.dexPressed()
        }
        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "controlOnlyButton"
            text: qsTranslate("Message", "Control Only (No Screen Cast)")
            busy: pane.controller.controlOnlyBusy
            onClicked: pane.controller.controlOnlyPressed()
        }
        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "screenshotButton"
            text: qsTranslate("Message", "Screenshot")
            busy: pane.controller.screenshotBusy
            onClicked: pane.controller.screenshotPressed()
        }
        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "activateButton"
            text: qsTranslate("Message", "Activate")
            onClicked: pane.controller.activatePressed()
        }
        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "deactivateButton"
            text: qsTranslate("Message", "Deactivate")
            onClicked: pane.controller.deactivatePressed()
        }

        Item {
            Layout.fillHeight: true
        }

        RaisedSwitch {
            Layout.maximumWidth: parent.width
            objectName: "connectMouseSwitch"
            text: qsTranslate("Message", "Connect Mouse to Phone")
            checked: pane.settings.connectMouse
            onToggled: pane.settings.onConnectMouseToggled(checked)
        }
        RaisedSwitch {
            Layout.maximumWidth: parent.width
            objectName: "connectKeyboardSwitch"
            text: qsTranslate("Message", "Connect Keyboard to Phone")
            checked: pane.settings.connectKeyboard
            onToggled: pane.settings.onConnectKeyboardToggled(checked)
        }
        RaisedSwitch {
            Layout.maximumWidth: parent.width
            objectName: "connectGamepadSwitch"
            text: qsTranslate("Message", "Connect Gamepad to Phone")
            checked: pane.settings.connectGamepad
            onToggled: pane.settings.onConnectGamepadToggled(checked)
        }

        RaisedButton {
            id: settingsButton
            objectName: "settingsButton"
            Layout.maximumWidth: parent.width
            text: qsTranslate("Message", "Settings")
            contentItem: RowLayout {
                spacing: 8
                HomeIcon {
                    kind: "gear"
                    color: settingsLabel.color
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                }
                Label {
                    id: settingsLabel
                    Layout.fillWidth: true
                    text: settingsButton.text
                    font.pixelSize: settingsButton.font.pixelSize
                    font.weight: Font.Medium
                    font.capitalization: Font.AllUppercase
                    elide: Text.ElideRight
                    color: settingsButton.Material.foreground
                }
            }
            onClicked: pane.controller.openSettings()
        }
    }
}
