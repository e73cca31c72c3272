import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelmora

// The root notice: one at a time, over every screen, gone after its time. Some carry one
// button ("Open folder") beside the text.
Rectangle {
    id: bar
    objectName: "snackBar"

    readonly property var colors: Services.app.colors

    visible: Services.messenger.visible
    height: Math.max(label.implicitHeight, action.visible ? action.implicitHeight : 0) + 28
    radius: 4
    color: colors.inverseSurface

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: action.visible ? 6 : 14
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        spacing: 8

        Label {
            id: label
            objectName: "snackBarText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: Services.messenger.text
            color: bar.colors.onInverseSurface
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
        RaisedButton {
            id: action
            objectName: "snackBarAction"
            visible: Services.messenger.actionText.length > 0
            text: Services.messenger.actionText
            flat: true
            focusPolicy: Qt.StrongFocus
            Material.foreground: bar.colors.inversePrimary
            Accessible.name: text
            onClicked: Services.messenger.triggerAction()
        }
    }
}
