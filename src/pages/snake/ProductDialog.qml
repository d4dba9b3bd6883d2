import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The product dialog: variants, cooking choices and the two prices; "加入购物车" adds the line.
OverlayBase {
    id: root
    readonly property dialogProduct product: SnakeLogic.dialogProduct

    DialogFrame {
        cardName: "productDialog"
        cardWidth: Math.min(root.width - 22 * Shell.screen.r, 303 * Shell.screen.r)
        cardHeight: Math.min(root.height - 22 * Shell.screen.r, column.implicitHeight + 17 * Shell.screen.r)
        closeName: "productDialogClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 8.5 * Shell.screen.r
            spacing: 5.5 * Shell.screen.r

            Text {
                text: root.product.name
                font.bold: true
                font.pixelSize: 10 * Shell.screen.r
                color: Shell.theme.text
            }

            Text {
                visible: root.product.variants.length > 0
                text: "规格"
                font.pixelSize: 7.5 * Shell.screen.r
                color: Shell.theme.muted
            }

            Flow {
                Layout.fillWidth: true
                spacing: 4.5 * Shell.screen.r

                Repeater {
                    model: root.product.variants
                    delegate: Rectangle {
                        id: variant
                        required property dialogVariant modelData
                        readonly property color ink: modelData.selected ? Shell.theme.textOnPrimary
                                                                        : Shell.theme.text
                        objectName: "variant_" + modelData.name
                        width: 81 * Shell.screen.r
                        height: 34.5 * Shell.screen.r
                        radius: 3 * Shell.screen.r
                        color: modelData.selected ? Shell.theme.primary : Shell.theme.chip
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.name
                        Accessible.onPressAction: SnakeLogic.selectSku(modelData.ind)

                        Column {
                            anchors.centerIn: parent

                            Text {
                                text: variant.modelData.name
                                font.bold: true
                                color: variant.ink
                            }
                            Text {
                                text: "零售价：" + variant.modelData.sellPrice
                                font.pixelSize: 6.5 * Shell.screen.r
                                color: variant.ink
                            }
                            Text {
                                text: "会员价：" + variant.modelData.memberPrice
                                font.pixelSize: 6.5 * Shell.screen.r
                                color: variant.ink
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: SnakeLogic.selectSku(variant.modelData.ind)
                        }
                    }
                }
            }

            Text {
                visible: root.product.groups.length > 0
                text: "做法&加料"
                font.pixelSize: 7.5 * Shell.screen.r
                color: Shell.theme.muted
            }

            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: groups.implicitHeight
                clip: true

                Column {
                    id: groups
                    width: parent.width
                    spacing: 4.5 * Shell.screen.r

                    Repeater {
                        model: root.product.groups
                        delegate: Column {
                            id: group
                            required property dialogAttrGroup modelData
                            required property int index
                            width: groups.width
                            spacing: 2 * Shell.screen.r

                            Text {
                                text: group.modelData.name
                                font.pixelSize: 7 * Shell.screen.r
                                color: Shell.theme.text
                            }

                            Flow {
                                width: parent.width
                                spacing: 3 * Shell.screen.r

                                Repeater {
                                    model: group.modelData.chips
                                    delegate: Rectangle {
                                        id: chip
                                        required property dialogChip modelData
                                        required property int index
                                        objectName: "chip_" + modelData.label
                                        width: modelData.width
                                        height: 17.5 * Shell.screen.r
                                        radius: 2 * Shell.screen.r
                                        color: modelData.selected ? Shell.theme.primary : Shell.theme.chip
                                        Accessible.role: Accessible.CheckBox
                                        Accessible.name: modelData.label
                                        Accessible.checked: modelData.selected
                                        Accessible.onPressAction: SnakeLogic.toggleDialogAttr(group.index, chip.index)

                                        Text {
                                            anchors.centerIn: parent
                                            width: parent.width - 3 * Shell.screen.r
                                            horizontalAlignment: Text.AlignHCenter
                                            elide: Text.ElideRight
                                            text: chip.modelData.label
                                            font.pixelSize: 6.5 * Shell.screen.r
                                            color: chip.modelData.selected ? Shell.theme.textOnPrimary
                                                                           : Shell.theme.text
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
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: "原价  " + root.product.price
                    font.pixelSize: 8 * Shell.screen.r
                    color: Shell.theme.danger
                }
                Text {
                    text: "会员价  " + root.product.memberPrice
                    font.pixelSize: 7 * Shell.screen.r
                    color: Shell.theme.accent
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
