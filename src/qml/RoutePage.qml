import QtQuick
import QtQuick.Controls
import Pelmora

// Base of every route's page: hands the route's controllers back when the page goes.
Page {
    property int routeId: 0

    StackView.onRemoved: Services.router.pageRemoved(routeId)
}
