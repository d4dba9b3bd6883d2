import QtQuick
import QtQuick.Controls
import Plattix

// One dish: its picture (when pictures are on), name and both prices.
Rectangle {
    id: tile
    required property int index
    required property string shownName
    required property var sellPrice
    required property var memberPrice
    required property string picture
    readonly property bool withPicture: LayoutState.showProductPicture
    objectName: "tile_" + shownName
    radius: 4.5 * Shell.screen.r
    color: Shell.theme.card
    border.color: Shell.theme.divider
    Accessible.role: Accessible.Button
    Accessible.name: shownName
    Accessible.onPressAction: SnakeLogic.tapProduct(index)

    Column {
        anchors.fill: parent
        anchors.margins: 4.5 * Shell.screen.r
        spacing: 2 * Shell.screen.r

        Item {
            visible: tile.withPicture
            width: parent.width
            height: tile.withPicture ? 54 * Shell.screen.r : 0

            Image {
                id: picture
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                cache: true
                source: tile.withPicture ? tile.picture : ""
            }

            Text {
                anchors.centerIn: parent
                visible: picture.status === Image.Loading
                text: "图片加载中"
                color: Shell.theme.muted
                font.pixelSize: 6.5 * Shell.screen.r
            }

            Text {
                anchors.centerIn: parent
                visible: picture.status === Image.Error
                text: "broken_image"
                font.family: Shell.iconFontFamily
                font.pixelSize: 17.5 * Shell.screen.r
                color: Shell.theme.faint
            }
        }

        Text {
            width: parent.width
            text: tile.shownName
            font.bold: true
            font.pixelSize: (tile.withPicture ? 7.5 : 8.5) * Shell.screen.r
            elide: Text.ElideRight
            color: Shell.theme.text
        }

        Text {
            visible: tile.sellPrice !== undefined
            text: "￥" + tile.sellPrice
            font.pixelSize: 8 * Shell.screen.r
            color: Shell.theme.danger
        }

        Row {
            visible: tile.memberPrice !== undefined
            spacing: 2 * Shell.screen.r

            Text {
                text: "￥" + tile.memberPrice
                font.pixelSize: 7 * Shell.screen.r
                color: Shell.theme.accent
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "会员价"
                font.pixelSize: 5.5 * Shell.screen.r
                color: Shell.theme.accent
            }
        }
    }

    // While a payment is under way the tiles look and act disabled.
    opacity: SnakeLogic.pay.busy ? 0.5 : 1

    MouseArea {
        anchors.fill: parent
        enabled: !SnakeLogic.pay.busy
        onClicked: SnakeLogic.tapProduct(tile.index)
    }
}
