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
    radius: 8
    color: Shell.theme.card
    border.color: "#E5E6EB"
    Accessible.role: Accessible.Button
    Accessible.name: shownName
    Accessible.onPressAction: SnakeLogic.tapProduct(index)

    Column {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4

        Item {
            visible: tile.withPicture
            width: parent.width
            height: tile.withPicture ? 100 : 0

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
                color: "#999999"
                font.pixelSize: 12
            }

            Text {
                anchors.centerIn: parent
                visible: picture.status === Image.Error
                text: "broken_image"
                font.family: Shell.iconFontFamily
                font.pixelSize: 32
                color: "#C9CDD4"
            }
        }

        Text {
            width: parent.width
            text: tile.shownName
            font.bold: true
            font.pixelSize: tile.withPicture ? 14 : 16
            elide: Text.ElideRight
            color: Shell.theme.text
        }

        Text {
            visible: tile.sellPrice !== undefined
            text: "￥" + tile.sellPrice
            font.pixelSize: 15
            color: "#F53F3F"
        }

        Row {
            visible: tile.memberPrice !== undefined
            spacing: 4

            Text {
                text: "￥" + tile.memberPrice
                font.pixelSize: 13
                color: "#FF7D00"
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "会员价"
                font.pixelSize: 10
                color: "#FF7D00"
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: SnakeLogic.tapProduct(tile.index)
    }
}
