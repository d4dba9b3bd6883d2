import QtQuick
import QtQuick.Layouts
import Plattix

// "检测到新版本": the version, what changed, and the way to the download.
OverlayBase {
    id: root
    readonly property bool force: props.force === true

    Rectangle {
        objectName: "upgradeDialog"
        anchors.centerIn: parent
        width: KitStyle.dialogWidth
        height: column.height
        radius: KitStyle.dialogRadius
        color: Shell.theme.kitSurface
        clip: true

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            width: parent.width
            topPadding: 24
            spacing: 12

            Text {
                objectName: "upgradeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.props.title || ""
                font.pixelSize: KitStyle.titleSize
                font.weight: Font.DemiBold
                color: Shell.theme.kitText
                wrapMode: Text.Wrap
            }

            RowLayout {
                x: 20
                width: parent.width - 40
                spacing: 8

                Rectangle {
                    Layout.fillWidth: true
                    height: 1
                    color: Shell.theme.kitDivider
                }
                Text {
                    text: "更新内容"
                    font.pixelSize: KitStyle.contentSize - 2
                    color: Shell.theme.kitContent
                }
                Rectangle {
                    Layout.fillWidth: true
                    height: 1
                    color: Shell.theme.kitDivider
                }
            }

            Text {
                objectName: "upgradeContent"
                x: 20
                width: parent.width - 40
                text: root.props.content || ""
                font.pixelSize: KitStyle.contentSize
                color: Shell.theme.kitContent
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }

            Item {
                width: parent.width
                height: 1 + KitStyle.actionsHeight

                Rectangle {
                    width: parent.width
                    height: 1
                    color: Shell.theme.kitDivider
                }

                Row {
                    y: 1

                    KitButton {
                        objectName: "upgradeCancel"
                        visible: !root.force
                        width: root.force ? 0 : KitStyle.dialogWidth / 2 - 1
                        height: KitStyle.actionsHeight
                        text: "取消"
                        textSize: KitStyle.actionSize
                        textColor: Shell.theme.kitText
                        onTapped: Shell.navigator.act(root.entryId, "cancel")
                    }

                    Rectangle {
                        visible: !root.force
                        width: 1
                        height: KitStyle.actionsHeight
                        color: Shell.theme.kitDivider
                    }

                    KitButton {
                        objectName: "upgradeNow"
                        width: root.force ? KitStyle.dialogWidth : KitStyle.dialogWidth / 2
                        height: KitStyle.actionsHeight
                        text: "立即更新"
                        textSize: KitStyle.actionSize
                        textColor: Shell.theme.kitAction
                        onTapped: Shell.navigator.act(root.entryId, "update")
                    }
                }
            }
        }
    }
}
