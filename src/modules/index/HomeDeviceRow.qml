import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelmora

// One device of the list: whether it can be used, its model and serial, and for a usable one
// its Wi-Fi, file-sending and cast-settings buttons. Only a usable device can be selected, and
// only a usable one takes files dropped on it; while files go, the row shows how far they are.
ItemDelegate {
    id: row

    required property int index
    required property string serial
    required property bool connectable
    required property bool supportsWiFi
    required property var device

    required property IndexController controller
    property Item dialogs

    readonly property var colors: Services.app.colors
    readonly property string modelName: device ? device.model : ""
    readonly property bool selected: index === controller.selectedIndex
    readonly property bool casting: controller.castingSerials[serial] !== undefined
    // {position, count, name} while files go to this phone.
    readonly property var transfer: controller.sending.progress[serial]
    readonly property bool sending: transfer !== undefined
    readonly property bool takesFiles: connectable && !sending
    readonly property bool dropHighlighted: fileDrop.containsDrag && takesFiles

    objectName: "deviceRow_" + serial
    // Delegates take no focus by default; the rows must be reachable with Tab.
    focusPolicy: Qt.StrongFocus
    width: ListView.view ? ListView.view.width : implicitWidth
    text: modelName
    Accessible.name: modelName
    Accessible.description: serialLabel.text

    function choose() {
        if (connectable)
            controller.selectDevice(index)
    }
    onClicked: choose()
    Keys.onReturnPressed: choose()
    Keys.onEnterPressed: choose()

    background: Rectangle {
        radius: 8
        color: row.selected ? row.colors.inversePrimary : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: row.colors.primary

        // Over the row's own colour, so that a selected row still reads as selected.
        Rectangle {
            objectName: "dropHighlight"
            visible: row.dropHighlighted
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(row.colors.primary.r, row.colors.primary.g, row.colors.primary.b, 0.3)
            border.width: 3
            border.color: row.colors.primary
        }

        // Along the row's foot, so that the row keeps its height while files go.
        ProgressBar {
            objectName: "sendProgressBar"
            visible: row.sending
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.bottomMargin: 3
            // adb tells nothing of one file's progress: a single file only shows that it goes.
            indeterminate: row.sending && row.transfer.count === 1
            from: 0
            to: row.sending ? row.transfer.count : 1
            value: row.sending ? row.transfer.position - 1 : 0
        }
    }

    // Files dragged from a file manager arrive as a list of URLs.
    DropArea {
        id: fileDrop
        objectName: "fileDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => {
            if (row.takesFiles)
                drag.accept(Qt.CopyAction)
            else
                drag.accepted = false
        }
        // A copy: the files stay where they were, whatever the file manager proposed.
        onDropped: drop => {
            if (row.takesFiles && row.controller.sending.send(row.serial, drop.urls))
                drop.accept(Qt.CopyAction)
            else
                drop.accepted = false
        }
    }

    contentItem: RowLayout {
        spacing: 12

        HomeIcon {
            objectName: "linkIcon"
            kind: row.connectable ? "link" : "linkOff"
            color: row.connectable ? row.colors.onPrimaryContainer : row.colors.error
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    Layout.fillWidth: !row.casting
                    text: row.modelName
                    elide: Text.ElideRight
                    font.bold: true
                    color: row.colors.onPrimaryContainer
                }
                // A small chip beside the model, so rows keep one height.
                Label {
                    objectName: "castingLabel"
                    visible: row.casting
                    Layout.fillWidth: true
                    text: qsTranslate("Message", "Casting")
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    font.bold: true
                    color: row.colors.primary
                }
            }
            Label {
                id: serialLabel
                visible: !row.sending
                Layout.fillWidth: true
                // Over a row that takes them, dragged files are told where they go.
                text: row.dropHighlighted ? qsTranslate("Message", "Drop to send to this phone")
                                          : qsTranslate("Message", "Serial") + ": " + row.serial
                elide: Text.ElideRight
                color: row.colors.onSurfaceVariant
            }
            // In the serial's place while files go: "2 of 3 · name".
            Label {
                objectName: "sendProgressLabel"
                visible: row.sending
                Layout.fillWidth: true
                text: row.sending ? qsTranslate("Message", "%1 of %2").arg(row.transfer.position)
                                        .arg(row.transfer.count) + " · " + row.transfer.name
                                  : ""
                elide: Text.ElideMiddle
                color: row.colors.onSurfaceVariant
            }
        }


        RowIconButton {
            objectName: "stopCastButton"
            visible: row.casting
            text: qsTranslate("Message", "Stop casting")
            iconKind: "castStop"
            onClicked: row.controller.stopCasts(row.serial)
        }

        RowIconButton {
            id: wifiButton
            objectName: "wifiButton"
            visible: row.connectable
            text: row.supportsWiFi ? qsTranslate("Message", "Connect to WiFi")
                                   : qsTranslate("Message", "Disconnect WiFi")
            iconKind: row.supportsWiFi ? "wifi" : "wifiOff"
            onClicked: {
                if (row.supportsWiFi)
                    row.controller.openWifiConnect({ device: row.device })
                else
                    row.dialogs.showDisconnectDialog(row.device)
            }
        }

        // In the place of "Send files…" while files go.
        RowIconButton {
            objectName: "stopSendingButton"
            visible: row.sending
            text: qsTranslate("Message", "Stop sending")
            iconKind: "sendStop"
            onClicked: row.controller.sending.stop(row.serial)
        }

        RowIconButton {
            objectName: "sendFilesButton"
            visible: row.takesFiles
            text: qsTranslate("Message", "Send files…")
            iconKind: "sendFiles"
            onClicked: row.dialogs.showSendFilesDialog(row.device)
        }

        RowIconButton {
            objectName: "castSettingsButton"
            visible: row.connectable && row.controller.showCast
            text: qsTranslate("Message", "Screen Cast Settings")
            iconKind: "gear"
            onClicked: row.dialogs.showSettingsDialog(row.device)
        }
    }

    // An icon-only button of the row: its text is what a screen reader and the tooltip say.
    component RowIconButton: ToolButton {
        id: button
        property string iconKind
        display: AbstractButton.IconOnly
        Accessible.name: text
        ToolTip.text: text
        ToolTip.visible: hovered || visualFocus
        ToolTip.delay: 500
        contentItem: HomeIcon {
            kind: button.iconKind
            color: row.colors.onPrimaryContainer
        }
    }
}
