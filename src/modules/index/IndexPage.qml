import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelmora

RoutePage {
    id: page
    objectName: "indexPage"

    readonly property IndexController controller: Services.index
    readonly property var colors: Services.app.colors

    title: qsTranslate("Message", "Pelmora Desktop")

    ListView {
        id: list
        objectName: "deviceList"
        anchors.fill: parent
        anchors.margins: 16
        model: page.controller ? page.controller.devices : null
        delegate: ItemDelegate {
            required property int index
            required property string model
            required property string serial
            width: ListView.view.width
            text: model + "\n" + qsTranslate("Message", "Serial") + ": " + serial
            highlighted: index === page.controller.selectedIndex
        }
    }
    Label {
        anchors.centerIn: parent
        visible: list.count === 0
        text: qsTranslate("Message", "No devices connected")
    }
}
