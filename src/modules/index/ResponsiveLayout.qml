import QtQuick

// Shows one of two layouts, chosen from the space the page has: the large one when it is wider
// than 600 and not too tall for its width.
Item {
    id: layout

    property Component largeScreen
    property Component smallScreen

    readonly property bool large: width > 600 && width / height > 0.625

    Loader {
        objectName: "responsiveLoader"
        anchors.fill: parent
        sourceComponent: layout.large ? layout.largeScreen : layout.smallScreen
    }
}
