import QtQuick
import QtQuick.Controls
import Pelmora

RoutePage {
    objectName: "SettingsPage"
    title: qsTranslate("Message", "Settings")

    header: ToolBar {
        ToolButton {
            text: "\u2190"
            Accessible.name: qsTranslate("Message", "Back")
            onClicked: Services.router.back()
        }
    }
    Label {
        anchors.centerIn: parent
        text: parent.title
    }
}
