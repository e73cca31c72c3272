import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Pelmora

// The settings screen. It keeps nothing itself: every row shows a field of the settings
// controller, and every change is written back at once.
RoutePage {
    id: page
    objectName: "settingsPage"

    required property SettingsController controller
    readonly property var colors: Services.app.colors

    // Shown as they are in every language.
    readonly property var languageNames: ["English", "中文（繁體）", "中文（简体）"]
    readonly property var languageCodes: ["en_US", "zh_TW", "zh_CN"]
    readonly property var orientations: ["", "0", "90", "180", "270"]

    title: qsTranslate("Message", "Settings")
    background: Rectangle { color: page.colors.background }

    function updateSetting(text, field) {
        controller[field] = text
        controller.saveSettings()
    }

    function goBack() {
        const window = page.Window.window
        const controller = page.controller
        Services.router.back()
        // The notice belongs over the home screen: ask once this screen has gone.
        function afterFrame() {
            window.frameSwapped.disconnect(afterFrame)
            controller.showRestartDialogIfNeeded()
        }
        window.frameSwapped.connect(afterFrame)
        window.update()
    }

    header: ToolBar {
        Material.background: page.colors.surface
        Material.foreground: page.colors.onSurface

        RowLayout {
            anchors.fill: parent
            spacing: 8

            ToolButton {
                objectName: "settingsBackButton"
                text: "\u2190"
                font.pixelSize: 22
                ToolTip.text: qsTranslate("Message", "Back")
                ToolTip.visible: hovered || visualFocus
                ToolTip.delay: 500
                Accessible.name: qsTranslate("Message", "Back")
                onClicked: page.goBack()
            }
            Label {
                objectName: "settingsTitle"
                Layout.fillWidth: true
                text: page.title
                font.pixelSize: 22
                elide: Text.ElideRight
            }
        }
    }

    Flickable {
        id: flick
        objectName: "settingsList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // Keyboard users move through the rows with Tab; keep the focused control in view.
        function reveal(item) {
            // The whole row, so its title shows with the control.
            let row = item
            while (row && row.parent !== column && row.parent !== castGroup)
                row = row.parent
            if (!row)
                return
            const top = row.mapToItem(column, 0, 0).y
            const bottom = top + row.height
            if (top < contentY)
                contentY = Math.max(0, top - 8)
            else if (bottom > contentY + height)
                contentY = Math.min(contentHeight - height, bottom - height + 8)
        }
        Connections {
            target: page.Window.window
            function onActiveFocusItemChanged() {
                flick.reveal(page.Window.window.activeFocusItem)
            }
        }

        ColumnLayout {
            id: column
            width: flick.width
            spacing: 0

            TitledDropdown {
                objectName: "languageDropdown"
                Layout.fillWidth: true
                Layout.topMargin: 8
                title: "Language"
                value: page.languageNames[page.languageCodes.indexOf(page.controller.language)]
                options: page.languageNames
                onChosen: text => {
                    const code = page.languageCodes[page.languageNames.indexOf(text)]
                    if (code === undefined)
                        return
                    page.controller.language = code
                    page.controller.saveSettings()
                }
            }

            ColumnLayout {
                id: castGroup
                objectName: "castGroup"
                Layout.fillWidth: true
                spacing: 0
                visible: page.controller.showCast

                TitledDropdown {
                    objectName: "resolutionDropdown"
                    Layout.fillWidth: true
                    title: qsTranslate("Message", "Resolution")
                    value: page.controller.resolution
                    options: page.controller.resolutionLabels
                    onChosen: text => page.updateSetting(text, "resolution")
                }

                SettingsSlider {
                    objectName: "bitrate"
                    Layout.fillWidth: true
                    title: qsTranslate("Message", "Bitrate (M)")
                    value: page.controller.bitrate
                    divisions: 46
                    from: 2
                    to: 48
                    subtitle: "      ---- " + qsTranslate("Message", "Larger it, better video quality, higher latency")
                    onMoved: value => {
                        page.controller.bitrate = value
                        page.controller.saveSettings()
                    }
                }

                SettingsSlider {
                    objectName: "fps"
                    Layout.fillWidth: true
                    title: "FPS"
                    value: page.controller.fps
                    divisions: 21
                    from: 15
                    to: 120
                    onMoved: value => {
                        page.controller.fps = value
                        page.controller.saveSettings()
                    }
                }

                TitledDropdown {
                    objectName: "audioSourceDropdown"
                    Layout.fillWidth: true
                    title: qsTranslate("Message", "Audio Source")
                    hint: qsTranslate("Message", "Select Audio Source")
                    value: page.controller.getTranslatedAudioSource(page.controller.audioSource)
                    options: page.controller.audioSourceOptions.map(key => qsTranslate("Message", key))
                    onChosen: text => {
                        // Shown translated, stored as the English key the cast compares.
                        const key = page.controller.audioSourceOptions.find(
                            option => qsTranslate("Message", option) === text)
                        if (key === undefined)
                            return
                        page.controller.audioSource = key
                        page.controller.saveSettings()
                    }
                }

                SettingSwitch {
                    objectName: "fullScreenSwitch"
                    text: qsTranslate("Message", "Full Screen")
                    checked: page.controller.fullScreen
                    onToggled: {
                        page.controller.fullScreen = checked
                        page.controller.saveSettings()
                    }
                }

                SettingSwitch {
                    objectName: "keepScreenOnSwitch"
                    text: qsTranslate("Message", "Keep Screen On")
                    checked: page.controller.keepScreenOn
                    onToggled: {
                        page.controller.keepScreenOn = checked
                        page.controller.saveSettings()
                    }
                }

                SettingSwitch {
                    objectName: "dexScreenOffSwitch"
                    text: qsTranslate("Message", "Turn Off Screen in Dex Mode")
                    checked: page.controller.dexScreenOff
                    onToggled: {
                        page.controller.dexScreenOff = checked
                        page.controller.saveSettings()
                    }
                }

                SettingSwitch {
                    objectName: "dexFlexDisplaySwitch"
                    text: qsTranslate("Message", "Dex display follows the window")
                    enabled: page.controller.flexDisplayAvailable
                    checked: page.controller.dexFlexDisplay
                    onToggled: page.controller.dexFlexDisplay = checked
                }

                Label {
                    objectName: "dexFlexDisplayNote"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 8
                    text: page.controller.flexDisplayNote
                    color: page.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                }

                SettingSwitch {
                    objectName: "reconnectWifiSwitch"
                    text: qsTranslate("Message", "Reconnect Wi-Fi phones automatically")
                    checked: page.controller.reconnectWifi
                    onToggled: page.controller.reconnectWifi = checked
                }

                SettingSwitch {
                    objectName: "resumeCastsSwitch"
                    text: qsTranslate("Message", "Resume casts after a reconnect")
                    checked: page.controller.resumeCasts
                    onToggled: page.controller.resumeCasts = checked
                }

                SettingSwitch {
                    objectName: "castWindowPlacesSwitch"
                    text: qsTranslate("Message", "Cast windows open where they were")
                    checked: page.controller.castWindowPlaces
                    onToggled: page.controller.castWindowPlaces = checked
                }

                SettingSwitch {
                    objectName: "recordCastsSwitch"
                    text: qsTranslate("Message", "Record casts")
                    checked: page.controller.recordCasts
                    onToggled: page.controller.recordCasts = checked
                }

                RowLayout {
                    objectName: "recordingFolderRow"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 8
                    spacing: 12

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: qsTranslate("Message", "Recording folder")
                            font.pixelSize: 16
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "recordingFolderPath"
                            Layout.fillWidth: true
                            text: page.controller.recordingFolder
                            color: page.colors.onSurfaceVariant
                            elide: Text.ElideMiddle
                        }
                    }
                    RaisedButton {
                        objectName: "chooseRecordingFolderButton"
                        text: qsTranslate("Message", "Choose…")
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: qsTranslate("Message", "Choose the recording folder")
                        onClicked: page.chooseRecordingFolder()
                    }
                }

                TitledDropdown {
                    objectName: "orientationDropdown"
                    Layout.fillWidth: true
                    title: qsTranslate("Message", "Orientation")
                    hint: qsTranslate("Message", "Select Orientation")
                    value: page.controller.lockOrientation
                    options: page.orientations
                    onChosen: text => page.updateSetting(text, "lockOrientation")
                }
            }

            SettingTile {
                objectName: "resetRow"
                title: qsTranslate("Message", "Reset default")
                onClicked: page.controller.resetStorage()
            }

            SettingTile {
                objectName: "updateCheckRow"
                title: qsTranslate("Message", "Update check") + ": " + page.controller.siteName
                onClicked: page.controller.openUpdateSite()
            }

            SettingTile {
                objectName: "versionRow"
                title: qsTranslate("Message", "Version")
                subtitle: page.controller.versionName
                // Quick taps arrive as click, double click, click...: each is one tap.
                onClicked: page.controller.handleVersionTap()
                onDoubleClicked: page.controller.handleVersionTap()
            }
        }
    }

    // A new dialog at each opening: Qt 6.4's own (non-native) folder dialog keeps the folder it
    // showed last and ignores a later currentFolder.
    function chooseRecordingFolder() {
        folderDialogComponent.createObject(page, { currentFolder: page.controller.recordingFolderUrl }).open()
    }
    Component {
        id: folderDialogComponent
        FolderDialog {
            objectName: "recordingFolderDialog"
            title: qsTranslate("Message", "Recording folder")
            // A folder that cannot be written gives a notice and changes nothing.
            onAccepted: {
                page.controller.chooseRecordingFolderUrl(selectedFolder)
                destroy()
            }
            onRejected: destroy()
        }
    }

    component SettingTile: ItemDelegate {
        id: tile

        property string title
        property string subtitle

        Layout.fillWidth: true
        leftPadding: 16
        rightPadding: 16
        focusPolicy: Qt.StrongFocus
        text: title
        Accessible.name: title

        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        contentItem: ColumnLayout {
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: tile.title
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: tile.subtitle.length > 0
                text: tile.subtitle
                color: Services.app.colors.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
    }
}
