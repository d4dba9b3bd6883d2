import QtQuick
import Plattix

// The QR login dialog: the code a phone scans with WeChat, and "知道了".
OverlayBase {
    id: root
    readonly property real codeSize: Math.min(800, root.height - 220)

    Rectangle {
        objectName: "qrLoginDialog"
        anchors.centerIn: parent
        width: root.codeSize + 100
        height: column.height
        radius: 8
        color: Shell.theme.kitSurface

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            width: parent.width

            Text {
                width: parent.width
                topPadding: 24
                bottomPadding: 4
                horizontalAlignment: Text.AlignHCenter
                text: root.props.title || ""
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: Shell.theme.kitText
            }

            Item {
                width: parent.width
                height: root.codeSize + 38

                QrCodeItem {
                    objectName: "loginQrCode"
                    x: 50
                    y: 28
                    width: root.codeSize
                    height: root.codeSize
                    version: 12
                    text: root.props.address || ""
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Shell.theme.kitDivider
            }

            KitButton {
                objectName: "qrLoginClose"
                width: parent.width
                height: KitStyle.actionsHeight
                text: "知道了"
                textColor: Shell.theme.kitAction
                onTapped: Shell.navigator.act(root.entryId, "close")
            }
        }
    }
}
