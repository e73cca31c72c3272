import QtQuick
import QtQuick.Controls
import Pelmora

// The wide layout: the home content centred on the page.
Page {
    id: screen
    objectName: "largeScreen"

    // The page that owns the dialogs (see IndexPage).
    property Item dialogs

    background: null

    Home {
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        dialogs: screen.dialogs
    }
}
