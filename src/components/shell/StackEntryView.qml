import QtQuick
import Plattix

// One entry of the navigator's stack: a page, or an overlay drawn by its kind's view.
Item {
    id: entry
    required property int index
    required property int entryId
    required property string name
    required property bool isPage
    required property url view
    required property string kind
    required property var props
    required property var argument
    required property bool covered
    required property bool barrierDismissible

    objectName: isPage ? "route:" + name : "overlay:" + kind
    z: index
    visible: !covered

    PageHost {
        id: host
        anchors.fill: parent
        visible: entry.isPage
        source: entry.isPage ? entry.view : ""
        routeId: entry.entryId
        argument: entry.argument

        Text {
            anchors.centerIn: parent
            width: parent.width * 0.8
            visible: host.errorText !== ""
            text: host.errorText
            color: Shell.theme.alert
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            LayoutMirroring.enabled: false
        }
    }

    Loader {
        id: overlay
        anchors.fill: parent
        active: !entry.isPage
        source: entry.isPage ? "" : Shell.overlayView(entry.kind)
    }

    Binding {
        target: overlay.item
        property: "entryId"
        value: entry.entryId
        when: overlay.status === Loader.Ready
    }

    Binding {
        target: overlay.item
        property: "props"
        value: entry.props
        when: overlay.status === Loader.Ready
    }
}
