import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The product dialog: variants, cooking choices and the two prices; "加入购物车" adds the line.
OverlayBase {
    id: root
    readonly property var product: SnakeLogic.dialogProduct

    Rectangle {
        objectName: "productDialog"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 560)
        height: Math.min(parent.height - 40, column.implicitHeight + 32)
        radius: 10
        color: Shell.theme.card

        MouseArea {
            anchors.fill: parent
        }

        KitButton {
            objectName: "productDialogClose"
            anchors.right: parent.right
            anchors.top: parent.top
            width: 40
            height: 40
            text: "✕"
            onTapped: Shell.navigator.act(root.entryId, "close")
        }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10

            Text {
                text: root.product.name
                font.bold: true
                font.pixelSize: 18
                color: Shell.theme.text
            }

            Text {
                visible: root.product.variants.length > 0
                text: "规格"
                font.pixelSize: 14
                color: "#86909C"
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8

                Repeater {
                    model: root.product.variants
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "variant_" + modelData.name
                        width: 150
                        height: 64
                        radius: 6
                        color: modelData.selected ? Shell.theme.primary : "#F2F3F5"
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.name
                        Accessible.onPressAction: SnakeLogic.selectSku(modelData.ind)

                        Column {
                            anchors.centerIn: parent

                            Text {
                                text: parent.parent.modelData.name
                                font.bold: true
                                color: parent.parent.modelData.selected ? "white" : "black"
                            }
                            Text {
                                text: "零售价：" + parent.parent.modelData.sellPrice
                                font.pixelSize: 12
                                color: parent.parent.modelData.selected ? "white" : "black"
                            }
                            Text {
                                text: "会员价：" + parent.parent.modelData.memberPrice
                                font.pixelSize: 12
                                color: parent.parent.modelData.selected ? "white" : "black"
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: SnakeLogic.selectSku(parent.modelData.ind)
                        }
                    }
                }
            }

            Text {
                visible: root.product.groups.length > 0
                text: "做法&加料"
                font.pixelSize: 14
                color: "#86909C"
            }

            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: groups.implicitHeight
                clip: true

                Column {
                    id: groups
                    width: parent.width
                    spacing: 8

                    Repeater {
                        model: root.product.groups
                        delegate: Column {
                            id: group
                            required property var modelData
                            required property int index
                            width: groups.width
                            spacing: 4

                            Text {
                                text: group.modelData.name
                                font.pixelSize: 13
                                color: Shell.theme.text
                            }

                            Flow {
                                width: parent.width
                                spacing: 6

                                Repeater {
                                    model: group.modelData.chips
                                    delegate: Rectangle {
                                        id: chip
                                        required property var modelData
                                        required property int index
                                        objectName: "chip_" + modelData.label
                                        width: modelData.width
                                        height: 32
                                        radius: 4
                                        color: modelData.selected ? Shell.theme.primary : "#F2F3F5"
                                        Accessible.role: Accessible.CheckBox
                                        Accessible.name: modelData.label
                                        Accessible.checked: modelData.selected
                                        Accessible.onPressAction: SnakeLogic.toggleDialogAttr(group.index, chip.index)

                                        Text {
                                            anchors.centerIn: parent
                                            width: parent.width - 6
                                            horizontalAlignment: Text.AlignHCenter
                                            elide: Text.ElideRight
                                            text: chip.modelData.label
                                            font.pixelSize: 12
                                            color: chip.modelData.selected ? "white" : "black"
                                        }

                                        MouseArea {
                                            anchors.fill: parent
                                            onClicked: SnakeLogic.toggleDialogAttr(group.index, chip.index)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true

                Text {
                    objectName: "dialogPrice"
                    text: "原价  " + root.product.price
                    font.pixelSize: 15
                    color: "#F53F3F"
                }
                Text {
                    text: "会员价  " + root.product.memberPrice
                    font.pixelSize: 13
                    color: "#FF7D00"
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "addToCart"
                    text: "加入购物车"
                    highlighted: true
                    onClicked: Shell.navigator.act(root.entryId, "confirm")
                }
            }
        }
    }
}
