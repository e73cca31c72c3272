import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelmora

// The right pane: the casts and scripts for the selected device, the input forwarding
// switches for the next cast, and the way to the settings.
Pane {
    id: pane

    property IndexController controller

    readonly property SettingsController settings: Services.settings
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
            visible: pane.controller !== null && pane.controller.showCast
            text: qsTranslate("Message", "Screen Cast")
            busy: pane.controller !== null && pane.controller.screenCastBusy
            onClicked: pane.controller.onScreenCastPressed()
        }
        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "dexButton"
            text: qsTranslate("Message", "Screen Cast (Dex Mode)")
            busy: pane.controller !== null && pane.controller.dexBusy
            onClicked: pane.controller.onDexPressed()
        }
        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "controlOnlyButton"
            text: qsTranslate("Message", "Control Only (No Screen Cast)")
            busy: pane.controller !== null && pane.controller.controlOnlyBusy
            onClicked: pane.controller.onControlOnlyPressed()
        }
        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "screenshotButton"
            text: qsTranslate("Message", "Screenshot")
            busy: pane.controller !== null && pane.controller.screenshotBusy
            onClicked: pane.controller.onScreenshotPressed()
        }
        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "activateButton"
            text: qsTranslate("Message", "Activate")
            onClicked: pane.controller.onActivatePressed()
        }
        HomeActionButton {
            Layout.fillWidth: true
            buttonObjectName: "deactivateButton"
            text: qsTranslate("Message", "Deactivate")
            onClicked: pane.controller.onDeactivatePressed()
        }

        Item {
            Layout.fillHeight: true
        }

        RaisedSwitch {
            Layout.maximumWidth: parent.width
            objectName: "connectMouseSwitch"
            text: qsTranslate("Message", "Connect Mouse to Phone")
            checked: pane.settings ? pane.settings.connectMouse : true
            onToggled: pane.settings.onConnectMouseToggled(checked)
        }
        RaisedSwitch {
            Layout.maximumWidth: parent.width
            objectName: "connectKeyboardSwitch"
            text: qsTranslate("Message", "Connect Keyboard to Phone")
            checked: pane.settings ? pane.settings.connectKeyboard : true
            onToggled: pane.settings.onConnectKeyboardToggled(checked)
        }
        RaisedSwitch {
            Layout.maximumWidth: parent.width
            objectName: "connectGamepadSwitch"
            text: qsTranslate("Message", "Connect Gamepad to Phone")
            checked: pane.settings ? pane.settings.connectGamepad : true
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
            onClicked: Services.router.toNamed("/settings")
        }
    }
}
