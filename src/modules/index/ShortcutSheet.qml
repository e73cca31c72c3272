import QtQuick
import QtQuick.Controls
import Pelmora

// Placeholder until the real dialog lands; opened by the home page with open().
Dialog {
    property var device
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    standardButtons: Dialog.Ok
}
