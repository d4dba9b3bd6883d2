import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The table and order header, the cart lines newest first, and the totals.
Rectangle {
    id: panel
    objectName: "cartPanel"
    color: Shell.theme.card
    border.color: "#E5E6EB"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            Item {
                objectName: "tableHeader"
                implicitWidth: headerRow.implicitWidth
                implicitHeight: headerRow.implicitHeight
                Accessible.role: Accessible.Button
                Accessible.name: tableLabel.text
                Accessible.onPressAction: SnakeLogic.tapTableHeader()

                Row {
                    id: headerRow
                    spacing: 4

                    Text {
                        id: tableLabel
                        text: LayoutState.currentTableName === "" ? "未选择餐桌" : LayoutState.currentTableName
                        font.bold: true
                        font.pixelSize: 16
                        color: Shell.theme.text
                    }

                    Text {
                        objectName: "tableGuests"
                        visible: LayoutState.currentTableName !== ""
                        text: LayoutState.currentTableGuests
                        font.pixelSize: 16
                        color: Shell.theme.primary
                    }

                    Text {
                        text: "edit"
                        font.family: Shell.iconFontFamily
                        font.pixelSize: 16
                        color: "#999999"
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: SnakeLogic.tapTableHeader()
                }
            }

            Item {
                Layout.fillWidth: true
            }

            Button {
                objectName: "clearCart"
                text: "清空商品"
                palette.buttonText: "#F53F3F"
                onClicked: SnakeLogic.removeAllCart()
            }
        }

        Text {
            objectName: "orderNumberRow"
            text: SnakeState.merOrderNo === "" ? "新订单" : "订单号：" + SnakeState.merOrderNo
            font.pixelSize: 14
            color: Shell.theme.text

            MouseArea {
                anchors.fill: parent
                enabled: SnakeState.merOrderNo !== ""
                onClicked: SnakeLogic.copyOrderNumber()
            }
        }

        Rectangle {
            objectName: "memberStrip"
            visible: SnakeLogic.memberStrip.shown
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            radius: 6
            color: "#FFF7E8"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 6
                spacing: 10

                Text {
                    text: SnakeLogic.memberStrip.name
                    font.pixelSize: 14
                    font.bold: true
                    color: "#1F1F1F"
                }
                Text {
                    text: SnakeLogic.memberStrip.phone
                    font.pixelSize: 13
                    color: "#4E5969"
                }
                Text {
                    Layout.fillWidth: true
                    text: SnakeLogic.memberStrip.balance
                    font.pixelSize: 13
                    color: "#FF7D00"
                    elide: Text.ElideRight
                }
                KitButton {
                    objectName: "leaveMember"
                    Layout.preferredWidth: 72
                    Layout.preferredHeight: 26
                    radius: 13
                    color: "#FFECE8"
                    text: "退出会员"
                    textSize: 12
                    textColor: "#F53F3F"
                    onTapped: SnakeLogic.clearMemberInfo()
                }
            }
        }

        Text {
            objectName: "sectionLabel"
            text: SnakeLogic.sectionLabel
            font.pixelSize: 14
            font.bold: true
            color: Shell.theme.text
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 6

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Text {
                    anchors.centerIn: parent
                    visible: SnakeLogic.cartEmpty
                    text: "未添加商品"
                    color: "#999999"
                    font.pixelSize: 15
                }

                ListView {
                    objectName: "cartLines"
                    anchors.fill: parent
                    clip: true
                    spacing: 6
                    model: SnakeLogic.cartRows
                    delegate: CartLine {
                        width: ListView.view.width
                    }
                }
            }

            Column {
                spacing: 6

                Repeater {
                    model: ["打包盒", "餐具", "赠菜", "优惠", "备注", "核券"]
                    delegate: Button {
                        required property string modelData
                        width: 64
                        text: modelData
                        enabled: false
                    }
                }
            }
        }

        Row {
            objectName: "totalsLine"
            spacing: 4

            Text {
                anchors.bottom: parent.bottom
                text: SnakeLogic.cartRows.length + " 件商品"
                font.pixelSize: 14
                color: Shell.theme.text
            }
            Text {
                anchors.bottom: parent.bottom
                text: "总计 ￥" + SnakeLogic.totalPriceText + " - 优惠 ￥" + SnakeLogic.totalDiscountText
                font.pixelSize: 14
                color: Shell.theme.text
            }
            Text {
                objectName: "payableText"
                text: " = ￥" + SnakeLogic.payablePriceText
                font.pixelSize: 22
                font.bold: true
                color: "#F53F3F"
            }
        }
    }
}
