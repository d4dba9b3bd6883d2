import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The chosen order: number (tap to copy), table, its lines with their refund tags, the amounts and what can
// be done with it.
Item {
    id: panel
    objectName: "orderDetailPanel"
    readonly property int textSize: Shell.screen.textBody

    component Divider: RowLayout {
        property string title
        Layout.fillWidth: true
        spacing: 6
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Shell.theme.divider
        }
        Text {
            visible: parent.title !== ""
            text: parent.title
            font.pixelSize: panel.textSize - 1
            color: Shell.theme.secondaryText
        }
        Rectangle {
            visible: parent.title !== ""
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Shell.theme.divider
        }
    }

    component Tag: Rectangle {
        property alias text: label.text
        property color tint: Shell.theme.primary
        property bool filled: true
        width: label.implicitWidth + 10
        height: label.implicitHeight + 4
        radius: 3
        color: filled ? tint : Shell.theme.noFill
        border.color: tint
        Accessible.role: Accessible.StaticText
        Accessible.name: label.text
        Text {
            id: label
            anchors.centerIn: parent
            font.pixelSize: panel.textSize - 2
            color: parent.filled ? Shell.theme.textOnPrimary : parent.tint
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        RowLayout {
            objectName: "orderDetailCopy"
            Layout.fillWidth: true
            Layout.fillHeight: false
            Accessible.role: Accessible.Button
            Accessible.name: numberText.text + "，复制"
            Accessible.onPressAction: OrderLogic.copyOrderNumber()
            Text {
                id: numberText
                objectName: "orderDetailNumber"
                Layout.fillWidth: true
                text: "订单号：" + OrderLogic.detailNumberText
                font.pixelSize: panel.textSize
                font.bold: true
                color: Shell.theme.text
                elide: Text.ElideRight
            }
            Text {
                text: "content_copy"
                font.family: Shell.iconFontFamily
                font.pixelSize: panel.textSize + 2
                color: Shell.theme.primary
            }
            TapHandler {
                onTapped: OrderLogic.copyOrderNumber()
            }
        }

        Text {
            objectName: "orderDetailTable"
            Layout.fillWidth: true
            text: "餐桌/流水号：" + OrderLogic.detailTableText
            font.pixelSize: panel.textSize
            color: Shell.theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Divider {
            title: OrderLogic.lineCountText
        }

        ListView {
            objectName: "orderDetailLines"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 80
            clip: true
            spacing: 6
            model: OrderLogic.detailLines
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                id: line
                required property int index
                required property string goodsName
                required property string skuTag
                required property string countText
                required property string amountText
                required property bool refunded
                required property bool refundable
                width: ListView.view.width
                spacing: 6
                Accessible.role: Accessible.StaticText
                Accessible.name: goodsName + " " + skuTag + " " + countText + " " + amountText + (refunded ? " 已退款" : "")

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    RowLayout {
                        spacing: 4
                        Text {
                            Layout.maximumWidth: line.width * 0.5
                            text: line.goodsName
                            font.pixelSize: panel.textSize
                            font.bold: true
                            color: Shell.theme.text
                            elide: Text.ElideRight
                        }
                        Tag {
                            visible: line.skuTag !== ""
                            text: line.skuTag
                            tint: Shell.theme.secondaryText
                            filled: false
                        }
                    }
                    Text {
                        text: line.countText
                        font.pixelSize: panel.textSize - 1
                        color: Shell.theme.secondaryText
                    }
                }
                ColumnLayout {
                    spacing: 2
                    Text {
                        Layout.alignment: Qt.AlignRight
                        text: line.amountText
                        font.pixelSize: panel.textSize
                        color: Shell.theme.text
                    }
                    Tag {
                        Layout.alignment: Qt.AlignRight
                        visible: line.refunded
                        text: "已退款"
                        tint: Shell.theme.statusDanger
                    }
                    Tag {
                        objectName: "refundLine_" + line.index
                        Layout.alignment: Qt.AlignRight
                        visible: line.refundable
                        text: "点击退款"
                        tint: Shell.theme.statusSuccess
                        Accessible.role: Accessible.Button
                        Accessible.onPressAction: OrderLogic.refundGoodsDetail(line.index)
                        TapHandler {
                            onTapped: OrderLogic.refundGoodsDetail(line.index)
                        }
                    }
                }
            }
        }

        Divider {}

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Text {
                objectName: "orderDetailSum"
                Layout.fillWidth: true
                text: OrderLogic.orderSumText
                font.pixelSize: panel.textSize - 1
                color: Shell.theme.text
                elide: Text.ElideRight
            }
            Text {
                objectName: "orderDetailDiscount"
                text: OrderLogic.discountText
                font.pixelSize: panel.textSize - 1
                color: Shell.theme.text
            }
        }

        Divider {}

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Accessible.role: Accessible.StaticText
            Accessible.name: "实付金额 " + paid.text
            Text {
                Layout.fillWidth: true
                text: "实付金额"
                font.pixelSize: panel.textSize
                color: Shell.theme.text
            }
            Text {
                id: paid
                objectName: "orderDetailPaid"
                text: OrderLogic.paidAmountText
                font.pixelSize: panel.textSize + 2
                font.bold: true
                color: Shell.theme.statusDanger
            }
        }

        Button {
            objectName: "orderCheckout"
            Layout.fillWidth: true
            visible: OrderLogic.canCheckout
            text: "结账"
            highlighted: true
            onClicked: OrderLogic.checkout()
        }
        Button {
            objectName: "orderRefundAll"
            Layout.fillWidth: true
            visible: OrderLogic.canRefundAll
            text: "整单退款"
            palette.button: Shell.theme.statusDanger
            palette.buttonText: Shell.theme.textOnPrimary
            onClicked: OrderLogic.refundCheck()
        }
        Button {
            objectName: "orderBalanceNoRefund"
            Layout.fillWidth: true
            visible: OrderLogic.paidByBalance
            enabled: false
            text: "余额支付不支持退款"
        }
        Button {
            objectName: "orderRefundRecords"
            Layout.fillWidth: true
            visible: OrderLogic.showRefundRecords
            enabled: OrderLogic.refundRecordsEnabled
            text: "查看退款流水"
            onClicked: OrderLogic.showRefundList()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Button {
                objectName: "orderPrintFront"
                Layout.fillWidth: true
                text: "前台补打"
                onClicked: OrderLogic.printFront()
            }
            Button {
                objectName: "orderReprintKitchen"
                Layout.fillWidth: true
                text: "后厨补打"
                onClicked: OrderLogic.reprintCloudOrder()
            }
        }
    }
}
