import QtQuick
import Plattix

// The one toast on screen; it never takes a tap.
Item {
    id: root
    readonly property var toast: Shell.navigator.toast
    enabled: false
    visible: toast.text !== undefined

    Rectangle {
        objectName: "toast"
        anchors.centerIn: parent
        width: Math.min(label.implicitWidth + 36, root.width - 40)
        height: label.implicitHeight + 20
        radius: 8
        color: "#222222"

        Text {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 76)
            text: root.toast.text || ""
            color: "white"
            font.pixelSize: 16
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
