import QtQuick
import QtQuick.Controls
import Pelmora

// The narrow or tall layout: the home content over the whole page.
Page {
    id: screen
    objectName: "smallScreen"

    // The page that owns the dialogs (see IndexPage).
    required property IndexController controller
    required property SettingsController settings
    property Item dialogs

    background: null

    Home {
        anchors.fill: parent
        controller: screen.controller
        settings: screen.settings
        dialogs: screen.dialogs
    }
}
