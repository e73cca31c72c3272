import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A settings row: its text, and a switch at its end.
SwitchDelegate {
    id: settingSwitch
    Layout.fillWidth: true
    leftPadding: 16
    rightPadding: 16
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 16
    Accessible.name: text
    indicator: RaisedSwitchIndicator {
        x: settingSwitch.text ? (settingSwitch.mirrored ? settingSwitch.leftPadding
                                                        : settingSwitch.width - width - settingSwitch.rightPadding)
                              : settingSwitch.leftPadding + (settingSwitch.availableWidth - width) / 2
        y: settingSwitch.topPadding + (settingSwitch.availableHeight - height) / 2
        control: settingSwitch
    }
}
