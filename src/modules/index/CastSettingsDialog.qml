import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelmora

// Per-device choice of the video and audio encoder that later casts use, and the phone's own
// cast settings when its switch is on. Each choice is stored at once; "OK" only closes.
MaterialDialog {
    id: dialog
    objectName: "castSettingsDialog"

    // The ConnectInfo of the device.
    property var device

    // The home screen's encoder choices; set at creation.
    required property EncoderChoices encoders
    // The phone's own cast settings; set at creation.
    required property PhoneCastChoices phoneChoices
    // Shown as the settings page shows them.
    readonly property var orientations: ["", "0", "90", "180", "270"]
    readonly property string serial: device ? device.serial : ""
    // The device's latest listing; nothing until the first one arrives.
    readonly property var listing: encoders.deviceEncoders[serial]
    readonly property var videoOptions: listing ? listing.videoOptions : []
    readonly property var audioOptions: listing ? listing.audioOptions : []

    title: qsTranslate("Message", "Screen Cast Settings")
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    // Wide enough for the longest audio source.
    width: Math.min(680, Overlay.overlay ? Overlay.overlay.width - 64 : 680)
    // The phone's own settings make it taller than a small window: they scroll inside it.
    height: Math.min(implicitHeight, Overlay.overlay ? Overlay.overlay.height - 48 : implicitHeight)

    // Not waited for: the stored choices load at once, the lists when scrcpy answers.
    onAboutToShow: {
        phoneChoices.serial = serial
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

    contentItem: ScrollView {
        id: scroller
        objectName: "castSettingsScroller"
        clip: true
        contentWidth: availableWidth
        implicitHeight: choices.implicitHeight

        ColumnLayout {
            id: choices
            width: scroller.availableWidth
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

            SettingSwitch {
                objectName: "ownCastSettingsSwitch"
                text: qsTranslate("Message", "Own cast settings for this phone")
                checked: dialog.phoneChoices.own
                onToggled: dialog.phoneChoices.own = checked
            }

            ColumnLayout {
                objectName: "ownCastSettings"
                Layout.fillWidth: true
                spacing: 0
                visible: dialog.phoneChoices.own

                TitledDropdown {
                    objectName: "ownResolutionDropdown"
                    Layout.fillWidth: true
                    title: qsTranslate("Message", "Resolution")
                    value: dialog.phoneChoices.resolution
                    options: dialog.phoneChoices.resolutionLabels
                    onChosen: text => dialog.phoneChoices.resolution = text
                }
                SettingsSlider {
                    objectName: "ownBitrate"
                    Layout.fillWidth: true
                    title: qsTranslate("Message", "Bitrate (M)")
                    value: dialog.phoneChoices.bitrate
                    divisions: 46
                    from: 2
                    to: 48
                    onMoved: value => dialog.phoneChoices.bitrate = value
                }
                SettingsSlider {
                    objectName: "ownFps"
                    Layout.fillWidth: true
                    title: "FPS"
                    value: dialog.phoneChoices.fps
                    divisions: 21
                    from: 15
                    to: 120
                    onMoved: value => dialog.phoneChoices.fps = value
                }
                TitledDropdown {
                    objectName: "ownOrientationDropdown"
                    Layout.fillWidth: true
                    title: qsTranslate("Message", "Orientation")
                    hint: qsTranslate("Message", "Select Orientation")
                    value: dialog.phoneChoices.lockOrientation
                    options: dialog.orientations
                    onChosen: text => dialog.phoneChoices.lockOrientation = text
                }
                TitledDropdown {
                    objectName: "ownAudioSourceDropdown"
                    Layout.fillWidth: true
                    title: qsTranslate("Message", "Audio Source")
                    hint: qsTranslate("Message", "Select Audio Source")
                    value: qsTranslate("Message", dialog.phoneChoices.audioSource)
                    options: dialog.phoneChoices.audioSourceOptions.map(key => qsTranslate("Message", key))
                    onChosen: text => {
                        // Shown translated, stored as the English key the cast compares.
                        const key = dialog.phoneChoices.audioSourceOptions.find(
                            option => qsTranslate("Message", option) === text)
                        if (key !== undefined)
                            dialog.phoneChoices.audioSource = key
                    }
                }
                SettingSwitch {
                    objectName: "ownFullScreenSwitch"
                    text: qsTranslate("Message", "Full Screen")
                    checked: dialog.phoneChoices.fullScreen
                    onToggled: dialog.phoneChoices.fullScreen = checked
                }
                SettingSwitch {
                    objectName: "ownKeepScreenOnSwitch"
                    text: qsTranslate("Message", "Keep Screen On")
                    checked: dialog.phoneChoices.keepScreenOn
                    onToggled: dialog.phoneChoices.keepScreenOn = checked
                }
            }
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
