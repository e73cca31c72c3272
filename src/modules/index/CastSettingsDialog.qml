import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelmora

// Per-device choice of the video and audio encoder that later casts use. Each choice is stored
// at once; "OK" only closes.
MaterialDialog {
    id: dialog
    objectName: "castSettingsDialog"

    // The ConnectInfo of the device.
    property var device

    readonly property IndexController controller: Services.index
    readonly property string serial: device ? device.serial : ""
    // The device's latest listing; nothing until the first one arrives.
    readonly property var encoders: controller ? controller.deviceEncoders[serial] : undefined
    readonly property var videoOptions: encoders ? encoders.videoOptions : []
    readonly property var audioOptions: encoders ? encoders.audioOptions : []

    title: qsTranslate("Message", "Screen Cast Settings")
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, Overlay.overlay ? Overlay.overlay.width - 64 : 520)

    // Not waited for: the stored choices load at once, the lists when scrcpy answers.
    onAboutToShow: {
        if (controller && serial)
            controller.fetchEncodersTask(serial)
    }
    onOpened: okButton.forceActiveFocus()

    component EncoderChoice: Item {
        id: choice

        property alias title: dropdown.title
        property alias hint: dropdown.hint
        property alias options: dropdown.options
        property alias value: dropdown.value
        property string clearName

        signal chosen(string label)
        signal cleared()

        Layout.fillWidth: true
        implicitHeight: dropdown.implicitHeight

        TitledDropdown {
            id: dropdown
            objectName: choice.objectName + "Dropdown"
            anchors.fill: parent
            // An empty list has nothing to open.
            comboBox.enabled: options.length > 0
            onChosen: text => choice.chosen(text)
        }
        RaisedButton {
            objectName: choice.clearName
            // In line with the dropdown's own title, which sits inside its side margins.
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            text: qsTranslate("Message", "Clear")
            flat: true
            onClicked: choice.cleared()
        }
    }

    contentItem: ColumnLayout {
        spacing: 8

        EncoderChoice {
            objectName: "videoEncoder"
            clearName: "clearVideoEncoder"
            title: qsTranslate("Message", "Video Encoder")
            hint: qsTranslate("Message", "Select Video Encoder")
            options: dialog.videoOptions
            value: dialog.controller ? dialog.controller.videoEncoder : null
            onChosen: label => dialog.controller.saveVideoEncoder(dialog.serial, label)
            onCleared: dialog.controller.saveVideoEncoder(dialog.serial, null)
        }
        EncoderChoice {
            objectName: "audioEncoder"
            clearName: "clearAudioEncoder"
            title: qsTranslate("Message", "Audio Encoder")
            hint: qsTranslate("Message", "Select Audio Codec")
            options: dialog.audioOptions
            value: dialog.controller ? dialog.controller.audioEncoder : null
            onChosen: label => dialog.controller.saveAudioEncoder(dialog.serial, label)
            onCleared: dialog.controller.saveAudioEncoder(dialog.serial, null)
        }
    }

    footer: DialogButtonBox {
        RaisedButton {
            id: okButton
            objectName: "castSettingsOk"
            text: qsTranslate("Message", "OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
