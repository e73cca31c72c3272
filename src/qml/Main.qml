import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pelmora

ApplicationWindow {
    id: window

    readonly property var colors: Services.app.colors

    width: 1200
    height: 680
    visible: true
    color: colors.background
    Material.theme: Services.app.dark ? Material.Dark : Material.Light
    Material.primary: colors.primary
    Material.accent: colors.primary
    Material.background: colors.background
    Material.foreground: colors.onBackground

    // The close button only asks; the home screen decides and closes the window itself.
    onClosing: close => close.accepted = Services.windowManager.handleCloseRequest()

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent

        pushEnter: Transition {
            YAnimator { from: stack.height; to: 0; duration: 250; easing.type: Easing.Linear }
        }
        pushExit: Transition {}
        popEnter: Transition {}
        popExit: Transition {
            YAnimator { from: 0; to: stack.height; duration: 250; easing.type: Easing.Linear }
        }
        replaceEnter: Transition {}
        replaceExit: Transition {}
    }

    Connections {
        target: Services.router
        function onPushRequested(page, properties, transition) {
            const animated = stack.depth > 0 && transition === Router.TransitionSlideUp
            stack.push(page, properties, animated ? StackView.PushTransition : StackView.Immediate)
        }
        function onReplaceRequested(page, properties, transition) {
            stack.replace(page, properties, StackView.Immediate)
        }
        function onPopRequested() {
            stack.pop()
        }
    }

    SnackBar {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, 640)
        z: 100
    }

    Component.onCompleted: frameSwapped.connect(attachMessenger)
    function attachMessenger() {
        frameSwapped.disconnect(attachMessenger)
        Services.messenger.attach()
    }
}
