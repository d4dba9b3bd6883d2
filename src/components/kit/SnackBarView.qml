import QtQuick
import Plattix

Item {
    id: root
    // An empty map while no snack bar is queued: its fields are undefined then, hence the fallbacks.
    readonly property var bar: Shell.navigator.snackBar

    Rectangle {
        objectName: "snackBar"
        visible: root.bar.id !== undefined
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 16
        width: Math.min(root.width - 32, 720)
        height: content.implicitHeight + 24
        radius: 8
        color: root.bar.color || Shell.theme.alert
        Accessible.role: root.bar.tappable ? Accessible.Button : Accessible.AlertMessage
        Accessible.name: (root.bar.title || "") + " " + (root.bar.message || "")
        Accessible.onPressAction: Shell.navigator.tapSnackBar()

        MouseArea {
            anchors.fill: parent
            enabled: !!root.bar.tappable
            onClicked: Shell.navigator.tapSnackBar()
        }

        Column {
            id: content
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 32
            spacing: 4

            Text {
                width: parent.width
                text: root.bar.title || ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                color: Shell.theme.textOnPrimary
                font.pixelSize: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            Text {
                width: parent.width
                text: root.bar.message || ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                color: Shell.theme.textOnPrimary
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
        }
    }
}
