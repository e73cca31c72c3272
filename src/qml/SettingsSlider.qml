import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A settings row: "<title>: <value> <subtitle>" over a stepped slider. Every step, while
// dragging included, is reported through moved(); `value` follows the caller's field.
Item {
    id: row

    property string title
    property real value
    property int divisions: 1
    property real from: 0
    property real to: 1
    property string subtitle
    readonly property alias slider: slider

    signal moved(real value)

    implicitWidth: content.implicitWidth + 32
    implicitHeight: content.implicitHeight + 16

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 0

        Label {
            objectName: row.objectName ? row.objectName + "Title" : ""
            Layout.fillWidth: true
            text: row.title + ": " + Math.round(row.value) + " " + row.subtitle
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }

        Slider {
            id: slider
            objectName: row.objectName ? row.objectName + "Slider" : ""
            Layout.fillWidth: true
            from: row.from
            to: row.to
            stepSize: (row.to - row.from) / row.divisions
            snapMode: Slider.SnapAlways
            value: row.value
            Accessible.name: row.title

            onMoved: row.moved(value)

            ToolTip {
                objectName: row.objectName ? row.objectName + "Indicator" : ""
                parent: slider.handle
                visible: slider.pressed
                text: Math.round(slider.value)
            }
        }
    }
}
