import QtQuick
import QtQuick.Controls
import Pelmora

// The root notice: one at a time, over every screen, gone after its time.
Rectangle {
    id: bar
    objectName: "snackBar"

    readonly property var colors: Services.app.colors

    visible: Services.messenger.visible
    height: label.implicitHeight + 28
    radius: 4
    color: colors.inverseSurface

    Label {
        id: label
        objectName: "snackBarText"
        anchors.fill: parent
        anchors.margins: 14
        text: Services.messenger.text
        color: bar.colors.onInverseSurface
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
}
