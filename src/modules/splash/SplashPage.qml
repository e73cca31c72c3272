import QtQuick
import Pelmora

RoutePage {
    id: page
    objectName: "splashPage"

    required property SplashController controller

    background: Rectangle { color: Services.app.colors.background }

    Connections {
        target: page.controller
        function onReadyChanged() {
            if (page.controller.ready)
                Services.router.offToIndex()
        }
    }

    Image {
        anchors.centerIn: parent
        source: "qrc:/Pelmora/assets/images/logo_foreground.png"
        smooth: true
        mipmap: false
    }
}
