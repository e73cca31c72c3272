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

    // The home screen's encoder choices; set at creation.
    required property EncoderChoices encoders
    readonly property string serial: device ? device.serial : ""
    // The device's latest listing; nothing until the first one arrives.
    readonly property var listing: encoders.deviceEncoders[serial]
    readonly property var videoOptions: listing ? listing.videoOptions : []
    readonly property var audioOptions: listing ? listing.audioOptions : []

    title: qsTranslate("Message", "Screen Cast Settings")
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, Overlay.overlay ? Overlay.overlay.width - 64 : 520)

    // Not waited for: the stored choices load at once, the lists when scrcpy answers.
    onAboutToShow: {
        if (serial)
            encoders.fetchEncodersTask(serial)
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
            value: dialog.encoders.videoEncoder
            onChosen: label => dialog.encoders.saveVideoEncoder(dialog.serial, label)
            onCleared: dialog.encoders.saveVideoEncoder(dialog.serial, null)
        }
        EncoderChoice {
            objectName: "audioEncoder"
            clearName: "clearAudioEncoder"
            title: qsTranslate("Message", "Audio Encoder")
            hint: qsTranslate("Message", "Select Audio Codec")
            options: dialog.audioOptions
            value: dialog.encoders.audioEncoder
            onChosen: label => dialog.encoders.saveAudioEncoder(dialog.serial, label)
            onCleared: dialog.encoders.saveAudioEncoder(dialog.serial, null)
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
