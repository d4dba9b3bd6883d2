import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The table and order header, the cart lines newest first, and the totals.
Rectangle {
    id: panel
    objectName: "cartPanel"
    color: Shell.theme.card
    border.color: Shell.theme.divider

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 5.5 * Shell.screen.r
        spacing: 4.5 * Shell.screen.r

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
                    spacing: 2 * Shell.screen.r

                    Text {
                        id: tableLabel
                        text: LayoutState.currentTableName === "" ? "未选择餐桌" : LayoutState.currentTableName
                        font.bold: true
                        font.pixelSize: 8.5 * Shell.screen.r
                        color: Shell.theme.text
                    }

                    Text {
                        objectName: "tableGuests"
                        visible: LayoutState.currentTableName !== ""
                        text: LayoutState.currentTableGuests
                        font.pixelSize: 8.5 * Shell.screen.r
                        color: Shell.theme.primary
                    }

                    Text {
                        text: "edit"
                        font.family: Shell.iconFontFamily
                        font.pixelSize: 8.5 * Shell.screen.r
                        color: Shell.theme.muted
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
                enabled: !SnakeLogic.pay.busy
                palette.buttonText: Shell.theme.danger
                onClicked: SnakeLogic.removeAllCart()
            }
        }

        Text {
            objectName: "orderNumberRow"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: SnakeState.merOrderNo === "" ? "新订单" : "订单号：" + SnakeState.merOrderNo
            font.pixelSize: 7.5 * Shell.screen.r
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
            Layout.preferredHeight: 19.5 * Shell.screen.r
            radius: 3 * Shell.screen.r
            color: Shell.theme.accentSoft

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 5.5 * Shell.screen.r
                anchors.rightMargin: 3 * Shell.screen.r
                spacing: 5.5 * Shell.screen.r

                Text {
                    text: SnakeLogic.memberStrip.name
                    font.pixelSize: 7.5 * Shell.screen.r
                    font.bold: true
                    color: Shell.theme.text
                }
                Text {
                    text: SnakeLogic.memberStrip.phone
                    font.pixelSize: 7 * Shell.screen.r
                    color: Shell.theme.secondaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: SnakeLogic.memberStrip.balance
                    font.pixelSize: 7 * Shell.screen.r
                    color: Shell.theme.accent
                    elide: Text.ElideRight
                }
                KitButton {
                    objectName: "leaveMember"
                    Layout.preferredWidth: 39 * Shell.screen.r
                    Layout.preferredHeight: 14 * Shell.screen.r
                    radius: 7 * Shell.screen.r
                    color: Shell.theme.dangerSoft
                    text: "退出会员"
                    textSize: 6.5 * Shell.screen.r
                    textColor: Shell.theme.danger
                    onTapped: SnakeLogic.clearMemberInfo()
                }
            }
        }

        Text {
            objectName: "sectionLabel"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: SnakeLogic.sectionLabel
            font.pixelSize: 7.5 * Shell.screen.r
            font.bold: true
            color: Shell.theme.text
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 3 * Shell.screen.r

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Text {
                    anchors.centerIn: parent
                    visible: SnakeLogic.cartEmpty
                    text: "未添加商品"
                    color: Shell.theme.muted
                    font.pixelSize: 8 * Shell.screen.r
                }

                ListView {
                    objectName: "cartLines"
                    anchors.fill: parent
                    clip: true
                    spacing: 3 * Shell.screen.r
                    model: SnakeLogic.cartRows
                    delegate: CartLine {
                        width: ListView.view.width
                    }
                }
            }

            Column {
                spacing: 3 * Shell.screen.r

                Repeater {
                    model: ["打包盒", "餐具", "赠菜", "优惠", "备注", "核券"]
                    delegate: Button {
                        required property string modelData
                        width: 34.5 * Shell.screen.r
                        text: modelData
                        enabled: false
                    }
                }
            }
        }

        Row {
            objectName: "totalsLine"
            spacing: 2 * Shell.screen.r
            // The whole line as one text for assistive technology.
            Accessible.role: Accessible.StaticText
            Accessible.name: SnakeLogic.cartRows.length + " 件商品 总计 ￥" + SnakeLogic.totalPriceText + " 优惠 ￥" +
                             SnakeLogic.totalDiscountText + " 应付 ￥" + SnakeLogic.payablePriceText

            Text {
                anchors.bottom: parent.bottom
                text: SnakeLogic.cartRows.length + " 件商品"
                font.pixelSize: 7.5 * Shell.screen.r
                color: Shell.theme.text
            }
            Text {
                anchors.bottom: parent.bottom
                text: "总计 ￥" + SnakeLogic.totalPriceText + " - 优惠 ￥" + SnakeLogic.totalDiscountText
                font.pixelSize: 7.5 * Shell.screen.r
                color: Shell.theme.text
            }
            Text {
                objectName: "payableText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: " = ￥" + SnakeLogic.payablePriceText
                font.pixelSize: 12 * Shell.screen.r
                font.bold: true
                color: Shell.theme.danger
            }
        }
    }
}
