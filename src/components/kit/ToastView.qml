import QtQuick
import Plattix

// The one toast on screen; it never takes a tap.
Item {
    id: root
    // An empty map while no toast is up: its text is undefined then, hence the fallback.
    readonly property var toast: Shell.navigator.toast
    enabled: false
    visible: toast.text !== undefined

    Rectangle {
        objectName: "toast"
        // Below the middle: a loading card or a popup's own text sits in the middle.
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.round(root.height * 0.72 - height / 2)
        width: Math.min(row.implicitWidth + 36, root.width - 40)
        height: row.implicitHeight + 20
        radius: 8
        color: Shell.theme.toastCard

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8

            Text {
                objectName: "toastMark"
                visible: root.toast.style === "success" || root.toast.style === "fail"
                anchors.verticalCenter: parent.verticalCenter
                text: root.toast.style === "success" ? "check_circle" : "cancel"
                font.family: Shell.iconFontFamily
                font.pixelSize: 20
                color: root.toast.style === "success" ? Shell.theme.success : Shell.theme.failure
            }

            Text {
                id: label
                width: Math.min(implicitWidth, root.width - 104)
                text: root.toast.text || ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                color: Shell.theme.textOnDark
                font.pixelSize: 16
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
