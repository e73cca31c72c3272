import QtQuick
import QtQuick.Controls
import Pelmora

// Base of every route's page: the router opened it with the route's id, and gets the id back
// (with the route's controllers) when the page goes.
Page {
    required property Router router
    required property int routeId

    StackView.onRemoved: router.pageRemoved(routeId)
}
