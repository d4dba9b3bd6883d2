import QtQuick
import Plattix

// Binding the user's WeChat account: the address as a QR code for the phone, "取消" and "我已绑定".
OverlayBase {
    id: root
    readonly property real codeSize: Math.min(260 * Shell.screen.r, root.height - 200 * Shell.screen.r)
    readonly property bool busy: !!props.busy

    Rectangle {
        objectName: "wechatBindDialog"
        anchors.centerIn: parent
        width: root.codeSize + 80 * Shell.screen.r
        height: column.height
        radius: 8 * Shell.screen.r
        color: Shell.theme.card

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            width: parent.width

            Text {
                objectName: "wechatBindTitle"
                width: parent.width
                topPadding: 20 * Shell.screen.r
                horizontalAlignment: Text.AlignHCenter
                text: root.props.title || ""
                font.pixelSize: 18 * Shell.screen.r
                font.weight: Font.DemiBold
                color: Shell.theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            // 28 above the code, 10 below it.
            Item {
                width: parent.width
                height: root.codeSize + 38 * Shell.screen.r

                Rectangle {
                    x: (parent.width - width) / 2
                    y: 28 * Shell.screen.r
                    width: root.codeSize
                    height: root.codeSize
                    color: Shell.theme.qrBacking

                    QrCodeItem {
                        id: code
                        objectName: "wechatQrCode"
                        anchors.fill: parent
                        anchors.margins: 6 * Shell.screen.r
                        version: 25
                        text: root.props.address || ""
                        Accessible.role: Accessible.Graphic
                        Accessible.name: "微信绑定二维码"
                    }

                    Text {
                        objectName: "wechatQrFailed"
                        anchors.centerIn: parent
                        visible: code.failed
                        text: "二维码生成失败"
                        color: Shell.theme.statusDanger
                        font.pixelSize: 16 * Shell.screen.r
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Shell.theme.kitDivider
            }

            Row {
                width: parent.width
                height: KitStyle.actionsHeight

                KitButton {
                    objectName: "wechatBindCancel"
                    width: (parent.width - 1) / 2
                    height: parent.height
                    text: "取消"
                    textColor: Shell.theme.text
                    onTapped: Shell.navigator.act(root.entryId, "cancel")
                }

                Rectangle {
                    width: 1
                    height: parent.height
                    color: Shell.theme.kitDivider
                }

                KitButton {
                    objectName: "wechatBindDone"
                    width: (parent.width - 1) / 2
                    height: parent.height
                    text: "我已绑定"
                    textColor: Shell.theme.kitAction
                    opacity: root.busy ? 0.5 : 1
                    onTapped: Shell.navigator.act(root.entryId, "bound")
                }
            }
        }
    }
}
