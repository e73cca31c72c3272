import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelmora

// Chooses the folder recordings go to: the folders inside the current one, a way up, and the
// path, which can also be typed. "Use this folder" stores it when it can be written.
MaterialDialog {
    id: chooser
    objectName: "folderChooser"

    property SettingsController settings
    // The folder shown; "" is the top (the drives on Windows, "/" elsewhere).
    property string folder: ""
    readonly property var subfolders: settings ? settings.subfoldersOf(folder) : []

    title: qsTranslate("Message", "Recording folder")
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, Overlay.overlay ? Overlay.overlay.width - 64 : 560)
    height: Math.min(520, Overlay.overlay ? Overlay.overlay.height - 64 : 520)

    // The chosen folder may not exist yet: the list starts at the nearest one that does.
    function openAt(path) {
        folder = settings.nearestExistingFolder(path)
        pathField.text = path
        open()
    }

    function goTo(path) {
        folder = path
        pathField.text = path
        list.currentIndex = 0
    }

    onOpened: list.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            RaisedButton {
                objectName: "folderUpButton"
                text: "\u2191"
                enabled: chooser.folder.length > 0
                focusPolicy: Qt.StrongFocus
                ToolTip.text: qsTranslate("Message", "Up one folder")
                ToolTip.visible: hovered || visualFocus
                ToolTip.delay: 500
                Accessible.name: qsTranslate("Message", "Up one folder")
                onClicked: chooser.goTo(chooser.settings.parentFolderOf(chooser.folder))
            }
            TextField {
                id: pathField
                objectName: "folderPathField"
                Layout.fillWidth: true
                selectByMouse: true
                Accessible.name: qsTranslate("Message", "Recording folder")
                // A typed path is shown once Enter is pressed; the folder may not exist yet.
                onAccepted: chooser.goTo(chooser.settings.shownPath(text))
            }
        }

        ListView {
            id: list
            objectName: "folderList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: chooser.subfolders
            keyNavigationEnabled: true
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                required property string modelData
                width: ListView.view.width
                // The last part of the path; a drive or "/" shows whole.
                text: {
                    const parts = modelData.split(/[\\/]/).filter(part => part.length > 0)
                    return parts.length > 0 && chooser.folder.length > 0 ? parts[parts.length - 1] : modelData
                }
                highlighted: ListView.isCurrentItem
                Accessible.name: text
                onClicked: chooser.goTo(modelData)
                Keys.onReturnPressed: chooser.goTo(modelData)
                Keys.onEnterPressed: chooser.goTo(modelData)
            }
            Label {
                anchors.centerIn: parent
                visible: list.count === 0
                text: qsTranslate("Message", "No folders inside")
                opacity: 0.7
            }
        }
    }

    // Plain buttons, not a button box: a folder that cannot be written keeps the dialog open.
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        RaisedButton {
            objectName: "folderCancelButton"
            Layout.bottomMargin: 12
            flat: true
            text: qsTranslate("Message", "Cancel")
            onClicked: chooser.close()
        }
        RaisedButton {
            objectName: "folderUseButton"
            Layout.bottomMargin: 12
            Layout.rightMargin: 12
            flat: true
            text: qsTranslate("Message", "Use this folder")
            enabled: pathField.text.length > 0
            onClicked: {
                if (chooser.settings.chooseRecordingFolder(pathField.text))
                    chooser.close()
            }
        }
    }
}
