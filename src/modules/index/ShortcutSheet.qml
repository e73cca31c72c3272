import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelmora

// The key combinations and menu paths that work in a running cast.
MaterialDialog {
    id: sheet
    objectName: "shortcutSheet"

    property var device

    // The modifier scrcpy is started with (--shortcut-mod=ralt), in the user's language.
    readonly property string modifier: qsTranslate("Message", "R_ALT")
    // "title" is a translation key; "action" is composed here and shown as is.
    readonly property var entries: [
        { title: "Release mouse: ", action: "Win or " + modifier },
        { title: "Turn screen off/on (keep casting): ",
          action: qsTranslate("Message", "Float window -> Settings -> Turn screen off/on") },
        { title: "Switch fullscreen mode: ", action: modifier + " + F" },
        { title: "Rotate display: ", action: modifier + " + \u2190/\u2192" },
        { title: "Resize window to 1:1: ", action: modifier + " + G" },
        { title: "Resize window to remove black borders: ", action: modifier + " + W" },
        { title: "Resize screen to remove black borders: ",
          action: qsTranslate("Message", "Float window -> Settings -> Enable TV Mode") },
        { title: "Click on HOME: ", action: modifier + " + H" },
        { title: "Click on BACK: ", action: modifier + " + B" },
        { title: "Click on APP_SWITCH: ", action: modifier + " + S" },
        { title: "Click on VOLUME_UP: ", action: modifier + " + \u2191" },
        { title: "Click on VOLUME_DOWN: ", action: modifier + " + \u2193" },
        { title: "Click on POWER: ", action: modifier + " + P" },
        { title: "Expand notification panel: ", action: modifier + " + N" },
        { title: "Open keyboard settings: ", action: modifier + " + K" },
        { title: "Drag & drop APK file: ", action: qsTranslate("Message", "Install APK from computer") }
    ]

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, Overlay.overlay ? Overlay.overlay.width - 64 : 560)
    height: Math.min(implicitHeight, Overlay.overlay ? Overlay.overlay.height - 64 : implicitHeight)

    onOpened: okButton.forceActiveFocus()

    contentItem: ScrollView {
        id: scroll
        objectName: "shortcutScroll"
        contentWidth: availableWidth
        implicitHeight: rows.implicitHeight
        clip: true

        ColumnLayout {
            id: rows
            width: scroll.availableWidth
            spacing: 0

            Item { Layout.preferredHeight: 32 }

            Repeater {
                objectName: "shortcutRows"
                model: sheet.entries

                RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.bottomMargin: 12
                    spacing: 24

                    Label {
                        Layout.fillWidth: true
                        text: qsTranslate("Message", modelData.title)
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        text: modelData.action
                        horizontalAlignment: Text.AlignRight
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        RaisedButton {
            id: okButton
            objectName: "shortcutOk"
            // Deliberately not a translated key: it reads "Ok" in every language.
            text: "Ok"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
