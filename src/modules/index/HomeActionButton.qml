import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A button of the action pane, with a small spinner beside it while its work runs. It stays
// enabled: a second press starts the action again. In a narrow pane its text is shortened.
Item {
    id: action

    property alias text: button.text
    property alias buttonObjectName: button.objectName
    property bool busy: false

    signal clicked()

    implicitWidth: button.implicitWidth + 36
    implicitHeight: button.implicitHeight

    RaisedButton {
        id: button
        width: Math.min(implicitWidth, Math.max(0, action.width - 36))
        contentItem: Label {
            text: button.text
            font.pixelSize: button.font.pixelSize
            font.weight: Font.Medium
            font.capitalization: Font.AllUppercase
            elide: Text.ElideRight
            color: button.Material.foreground
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: action.clicked()
    }
    BusyIndicator {
        objectName: button.objectName + "Busy"
        anchors.left: button.right
        anchors.leftMargin: 8
        anchors.verticalCenter: button.verticalCenter
        width: 28
        height: 28
        running: action.busy
        visible: running
    }
}
