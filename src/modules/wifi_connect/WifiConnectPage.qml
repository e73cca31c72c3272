import QtQuick
import QtQuick.Controls
import Pelmora

RoutePage {
    objectName: "WifiConnectPage"
    title: qsTranslate("Message", "Connect to WiFi")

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
