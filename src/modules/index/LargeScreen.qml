import QtQuick
import QtQuick.Controls
import Pelmora

// The wide layout: the home content centred on the page.
Page {
    id: screen
    objectName: "largeScreen"

    // The page that owns the dialogs (see IndexPage).
    required property IndexController controller
    required property SettingsController settings
    property Item dialogs

    background: null

    Home {
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        controller: screen.controller
        settings: screen.settings
        dialogs: screen.dialogs
    }
}
