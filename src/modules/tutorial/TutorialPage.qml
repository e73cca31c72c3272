import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelmora

// The two-page guide to the first connection. Finishing replaces it by the home page.
RoutePage {
    id: page
    objectName: "TutorialPage"

    required property TutorialController controller
    readonly property int step: controller.currentStep
    readonly property var colors: Services.app.colors

    title: qsTranslate("Message", "Connection Tutorial")

    Connections {
        target: page.controller
        function onCurrentStepChanged() {
            if (page.controller.currentStep > 2)
                Services.router.offToIndex()
        }
    }

    component Title: Label {
        Layout.fillWidth: true
        font.pointSize: 18
        font.bold: true
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    component Body: Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    // Spreads the items evenly: the first at the top, the last at the bottom.
    component Gap: Item {
        Layout.fillHeight: true
    }
    component LinkImage: AbstractButton {
        id: link
        property url address
        property alias source: image.source

        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 120
        implicitHeight: 120
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        ToolTip.text: address
        ToolTip.visible: hovered
        Accessible.name: address
        onClicked: Services.openUrl(address)

        contentItem: Image {
            id: image
            sourceSize: Qt.size(240, 240)
            fillMode: Image.PreserveAspectFit
        }
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: 2
            border.color: page.colors.primary
            visible: link.visualFocus
        }
    }
    component SkipButton: RaisedButton {
        objectName: "tutorialSkip"
        text: qsTranslate("Message", "Skip")
        flat: true
        Material.foreground: page.colors.outline
        onClicked: page.controller.finish()
    }

    ColumnLayout {
        objectName: "tutorialStep1"
        visible: page.step === 1
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        Title { text: qsTranslate("Message", "Step 1: Install Pelmora App to your phone") }
        Gap {}
        LinkImage {
            objectName: "googlePlayLink"
            source: "qrc:/Pelmora/assets/images/google_play.png"
            address: page.controller.storeAddress
        }
        Gap {}
        Body { text: qsTranslate("Message", "Google Play, search: [Pelmora]") }
        Gap {}
        LinkImage {
            objectName: "siteLink"
            source: "qrc:/Pelmora/assets/images/pelmora_com.png"
            address: Services.siteAddress
        }
        Gap {}
        Body { text: qsTranslate("Message", "Or Apk: https://pelmora.example") }
        Gap {}
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            RaisedButton {
                objectName: "tutorialNext"
                text: qsTranslate("Message", "Next")
                highlighted: true
                onClicked: page.controller.nextStep()
            }
            SkipButton {}
        }
    }

    ColumnLayout {
        objectName: "tutorialStep2"
        visible: page.step === 2
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        Title { text: qsTranslate("Message", "Step 2: Follow the PC activation guide in Pelmora App on your phone") }
        Gap {}
        Body { text: qsTranslate("Message", "Detail is coming soon") }
        Gap {}
        Title { text: qsTranslate("Message", "Step 3: Connect mobile phone and computer with data cable") }
        Gap {}
        Body { text: qsTranslate("Message", "Detail is coming soon") }
        Gap {}
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            RaisedButton {
                objectName: "tutorialFinish"
                text: qsTranslate("Message", "Next")
                highlighted: true
                onClicked: page.controller.finish()
            }
            RaisedButton {
                objectName: "tutorialBack"
                text: qsTranslate("Message", "Back")
                flat: true
                onClicked: page.controller.previousStep()
            }
            SkipButton {}
        }
    }
}
