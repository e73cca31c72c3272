import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia
import Pelmora

// Connects a device over Wi-Fi by address and port; beside it, two pairing methods with their
// looping tutorial videos.
RoutePage {
    id: page
    objectName: "WifiConnectPage"

    required property WifiConnectController controller
    readonly property var colors: Services.app.colors
    // Side by side above this width, stacked at or below it.
    readonly property int stackedWidth: 720
    readonly property bool sideBySide: body.width > stackedWidth

    title: qsTranslate("Message", "Connect to WiFi")

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                objectName: "wifiBack"
                text: "\u2190"
                font.pixelSize: 20
                Accessible.name: qsTranslate("Message", "Back")
                ToolTip.text: qsTranslate("Message", "Back")
                ToolTip.visible: hovered
                onClicked: Services.router.back()
            }
            Label {
                Layout.fillWidth: true
                text: page.title
                font.pixelSize: 20
                elide: Text.ElideRight
            }
        }
    }

    // The controller drives the one view: the panes move between the two layouts rather than
    // being built twice. Qt 6.4's software scene graph corrupts memory when it draws video, so
    // there the view stays black rather than bring the program down.
    Binding {
        target: page.controller.player
        property: "videoOutput"
        value: videoOutput
        when: videoOutput.GraphicsInfo.api !== GraphicsInfo.Unknown
              && videoOutput.GraphicsInfo.api !== GraphicsInfo.Software
    }

    // Paired: the pairing dialog gives way and the keyboard goes to the emptied port field, for
    // the phone's connect port.
    property bool portWanted: false
    Connections {
        target: page.controller
        function onConnectPortWanted() {
            if (pairingDialog.visible) {
                page.portWanted = true
                pairingDialog.close()
            } else {
                portField.forceActiveFocus()
            }
        }
    }

    // Opens pairing at a method, the QR code a new one.
    function openPairing(method) {
        page.controller.openPairing(method)
        pairingDialog.open()
    }

    component MethodTab: AbstractButton {
        id: tab
        property string caption
        property bool selected

        Layout.fillWidth: true
        implicitHeight: 40
        focusPolicy: Qt.StrongFocus
        text: caption
        Accessible.name: caption

        background: Rectangle {
            radius: 8
            color: tab.selected ? page.colors.primary : "transparent"
            border.width: tab.selected ? 0 : 1
            border.color: page.colors.outline
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                radius: 11
                color: "transparent"
                border.width: 2
                border.color: page.colors.primary
                visible: tab.visualFocus
            }
        }
        contentItem: Label {
            text: tab.caption
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.bold: tab.selected
            color: tab.selected ? page.colors.onPrimary : page.colors.onSurface
        }
    }

    Flickable {
        id: body
        objectName: "wifiBody"
        anchors.fill: parent
        clip: true
        interactive: !page.sideBySide
        contentWidth: width
        contentHeight: page.sideBySide ? height : rightPane.y + rightPane.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: page.sideBySide ? ScrollBar.AlwaysOff : ScrollBar.AsNeeded }

        ScrollView {
            id: leftPane
            objectName: "wifiLeftPane"
            x: 0
            y: 0
            width: page.sideBySide ? Math.round((body.width - 1) * 5 / 11) : body.width
            height: page.sideBySide ? body.height : leftColumn.implicitHeight + 48
            contentWidth: availableWidth
            // The column sits 24 in from each edge; the end of the pane is its last control.
            contentHeight: leftColumn.implicitHeight + 48
            clip: true
            // A ScrollView keeps every wheel turn over it, even one it cannot scroll by. Stacked,
            // the pane is as tall as its rows and the page around it is what scrolls.
            wheelEnabled: page.sideBySide

            ColumnLayout {
                id: leftColumn
                x: 24
                y: 24
                width: leftPane.availableWidth - 48
                spacing: 16

                Label {
                    objectName: "latencyNotice"
                    Layout.fillWidth: true
                    text: qsTranslate("Message", "Wireless latency notice")
                    color: page.colors.tertiary
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "emulatorHint"
                    Layout.fillWidth: true
                    text: qsTranslate("Message", "To connect to an emulator, please use MUMU 12 or above. The default IP is 127.0.0.1, and the Port is 16384")
                    font.pointSize: 12
                    color: page.colors.outline
                    wrapMode: Text.Wrap
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: qsTranslate("Message", "IP Address")
                        color: page.colors.onSurfaceVariant
                    }
                    TextField {
                        id: ipField
                        objectName: "ipField"
                        Layout.fillWidth: true
                        text: page.controller.ipAddress
                        Accessible.name: qsTranslate("Message", "IP Address")
                        onTextEdited: page.controller.ipAddress = text
                        onAccepted: connectButton.clicked()
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: qsTranslate("Message", "Port")
                        color: page.colors.onSurfaceVariant
                    }
                    TextField {
                        id: portField
                        objectName: "portField"
                        Layout.fillWidth: true
                        text: page.controller.port
                        inputMethodHints: Qt.ImhDigitsOnly
                        Accessible.name: qsTranslate("Message", "Port")
                        onTextEdited: page.controller.port = text
                        onAccepted: connectButton.clicked()
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    RaisedButton {
                        objectName: "wifiCancel"
                        text: qsTranslate("Message", "Cancel")
                        flat: true
                        onClicked: Services.router.back()
                    }
                    RaisedButton {
                        id: connectButton
                        objectName: "wifiConnect"
                        text: qsTranslate("Message", "Connect")
                        highlighted: true
                        onClicked: page.controller.connectTask()
                    }
                }

                // Phones that advertise wireless debugging and are not listed yet.
                ColumnLayout {
                    objectName: "networkPhones"
                    Layout.fillWidth: true
                    spacing: 4
                    visible: page.controller.networkPhones.count > 0
                    Label {
                        text: qsTranslate("Message", "Phones found on this network")
                        font.bold: true
                    }
                    Repeater {
                        model: page.controller.networkPhones
                        delegate: RowLayout {
                            id: phoneRow
                            required property string name
                            required property string address
                            Layout.fillWidth: true
                            spacing: 8
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Label {
                                    Layout.fillWidth: true
                                    text: phoneRow.name
                                    elide: Text.ElideRight
                                }
                                Label {
                                    text: phoneRow.address
                                    font.pointSize: 10
                                    color: page.colors.outline
                                }
                            }
                            RaisedButton {
                                objectName: "networkConnect:" + phoneRow.address
                                text: qsTranslate("Message", "Connect")
                                flat: true
                                enabled: page.controller.connectingAddress === ""
                                Accessible.name: qsTranslate("Message", "Connect") + " " + phoneRow.address
                                onClicked: page.controller.connectNetworkPhoneTask(phoneRow.address)
                            }
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: page.colors.outline
                    opacity: 0.4
                }

                Label {
                    Layout.fillWidth: true
                    text: qsTranslate("Message", "Pair a phone")
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                // Pairing has a dialog of its own, with room for the whole form and QR code.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    RaisedButton {
                        objectName: "openPairCode"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: qsTranslate("Message", "Pairing code")
                        onClicked: page.openPairing(WifiConnectController.PairWithCode)
                    }
                    RaisedButton {
                        objectName: "openPairQr"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: qsTranslate("Message", "QR code")
                        onClicked: page.openPairing(WifiConnectController.PairWithQr)
                    }
                }
            }
        }

        Rectangle {
            objectName: "wifiDivider"
            x: page.sideBySide ? leftPane.width : 0
            y: page.sideBySide ? 0 : leftPane.height
            width: page.sideBySide ? 1 : body.width
            height: page.sideBySide ? body.height : 1
            color: page.colors.outline
            opacity: 0.4
        }

        Item {
            id: rightPane
            objectName: "wifiRightPane"
            x: page.sideBySide ? leftPane.width + 1 : 0
            y: page.sideBySide ? 0 : leftPane.height + 1
            width: page.sideBySide ? body.width - x : body.width
            height: page.sideBySide ? body.height : 480

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    MethodTab {
                        objectName: "method1Tab"
                        caption: qsTranslate("Message", "Method 1")
                        selected: page.controller.selectedMethod === 1
                        onClicked: page.controller.selectMethod(1)
                    }
                    MethodTab {
                        objectName: "method2Tab"
                        caption: qsTranslate("Message", "Method 2")
                        selected: page.controller.selectedMethod === 2
                        onClicked: page.controller.selectMethod(2)
                    }
                }

                Label {
                    objectName: "methodDescription"
                    Layout.fillWidth: true
                    text: page.controller.selectedMethod === 1
                          ? qsTranslate("Message", "Method 1 description")
                          : qsTranslate("Message", "Method 2 description")
                    font.pointSize: 13
                    color: page.colors.outline
                    wrapMode: Text.Wrap
                }

                Rectangle {
                    objectName: "videoFrame"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    radius: 12
                    color: "black"

                    VideoOutput {
                        id: videoOutput
                        objectName: "tutorialVideo"
                        // Inset just enough that the picture's corners stay inside the rounding.
                        anchors.fill: parent
                        anchors.margins: 4
                        fillMode: VideoOutput.PreserveAspectFit
                    }
                }
            }
        }
    }

    // Pairing, with a code or by QR code. A dialog of its own so that at the window's size the
    // whole form with its button, or the whole QR code with its status, shows without scrolling.
    MaterialDialog {
        id: pairingDialog
        objectName: "pairingDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(520, parent ? parent.width - 48 : 520)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: qsTranslate("Message", "Pair a phone")

        onOpened: {
            if (page.controller.pairingMethod === WifiConnectController.PairWithCode)
                pairAddressField.forceActiveFocus()
        }
        onClosed: {
            page.controller.pairingClosed()
            if (page.portWanted) {
                page.portWanted = false
                portField.forceActiveFocus()
            }
        }

        ColumnLayout {
            width: parent.width
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                MethodTab {
                    objectName: "pairCodeTab"
                    caption: qsTranslate("Message", "Pairing code")
                    selected: page.controller.pairingMethod === WifiConnectController.PairWithCode
                    onClicked: page.controller.selectPairingMethod(WifiConnectController.PairWithCode)
                }
                MethodTab {
                    objectName: "pairQrTab"
                    caption: qsTranslate("Message", "QR code")
                    selected: page.controller.pairingMethod === WifiConnectController.PairWithQr
                    onClicked: page.controller.selectPairingMethod(WifiConnectController.PairWithQr)
                }
            }

            ColumnLayout {
                objectName: "pairWithCode"
                Layout.fillWidth: true
                spacing: 16
                visible: page.controller.pairingMethod === WifiConnectController.PairWithCode
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: qsTranslate("Message", "Pairing address")
                        color: page.colors.onSurfaceVariant
                    }
                    TextField {
                        id: pairAddressField
                        objectName: "pairAddressField"
                        Layout.fillWidth: true
                        text: page.controller.pairAddress
                        placeholderText: "192.168.1.50:37123"
                        Accessible.name: qsTranslate("Message", "Pairing address")
                        onTextEdited: page.controller.pairAddress = text
                        onAccepted: pairButton.clicked()
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: qsTranslate("Message", "Wi-Fi pairing code")
                        color: page.colors.onSurfaceVariant
                    }
                    TextField {
                        objectName: "pairCodeField"
                        Layout.fillWidth: true
                        text: page.controller.pairCode
                        inputMethodHints: Qt.ImhDigitsOnly
                        Accessible.name: qsTranslate("Message", "Wi-Fi pairing code")
                        onTextEdited: page.controller.pairCode = text
                        onAccepted: pairButton.clicked()
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Item { Layout.fillWidth: true }
                    BusyIndicator {
                        implicitWidth: 32
                        implicitHeight: 32
                        running: visible
                        visible: page.controller.pairingBusy
                    }
                    RaisedButton {
                        id: pairButton
                        objectName: "pairButton"
                        text: qsTranslate("Message", "Pair")
                        enabled: !page.controller.pairingBusy
                        onClicked: page.controller.pairWithCodeTask()
                    }
                }
            }

            ColumnLayout {
                objectName: "pairWithQr"
                Layout.fillWidth: true
                spacing: 12
                visible: page.controller.pairingMethod === WifiConnectController.PairWithQr
                readonly property int status: page.controller.qrStatus

                Label {
                    objectName: "qrInstruction"
                    Layout.fillWidth: true
                    text: qsTranslate("Message", "QR pairing instruction")
                    wrapMode: Text.Wrap
                }
                // Black on white in either theme, quiet zone drawn in.
                QrCode {
                    objectName: "pairingQr"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 232
                    Layout.preferredHeight: 232
                    text: page.controller.qrText
                    opacity: parent.status === WifiConnectController.Expired ? 0.15 : 1
                }
                Label {
                    objectName: "qrStatus"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: page.colors.outline
                    text: {
                        switch (parent.status) {
                        case WifiConnectController.Waiting:
                            return qsTranslate("Message", "Waiting for the phone to scan the code")
                        case WifiConnectController.Pairing:
                            return qsTranslate("Message", "Pairing in progress")
                        case WifiConnectController.Connecting:
                            return qsTranslate("Message", "Connecting in progress")
                        case WifiConnectController.Expired:
                            return qsTranslate("Message", "This code is no longer valid")
                        }
                        return ""
                    }
                }
                RaisedButton {
                    objectName: "qrRenew"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTranslate("Message", "Show a new QR code")
                    visible: parent.status === WifiConnectController.Expired
                    onClicked: page.controller.showQrCode()
                }
            }
        }

        // A plain row, as in the other dialogs.
        footer: Item {
            implicitHeight: pairingClose.implicitHeight + 16
            RaisedButton {
                id: pairingClose
                objectName: "pairingClose"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Message", "Close pairing")
                flat: true
                onClicked: pairingDialog.close()
            }
        }
    }
}
