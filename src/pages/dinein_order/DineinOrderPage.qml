import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// One table's order: its lines by placement on the left, the order's facts and the ways on at the right.
Rectangle {
    id: page
    objectName: "dineinOrderPage"
    property int routeId: 0
    property var argument
    // Lives while this page is open.
    readonly property DineinOrderController logic: DineinOrderLink.controller
    readonly property int textSize: Shell.screen.textBody
    color: Shell.theme.background

    component Cell: Text {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        font.pixelSize: page.textSize
        color: Shell.theme.text
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    component PanelRow: RowLayout {
        property alias label: labelText.text
        property alias value: valueText.text
        property bool large: false
        property string valueName
        Layout.fillWidth: true
        Text {
            id: labelText
            font.pixelSize: page.textSize
            color: Shell.theme.secondaryText
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            id: valueText
            objectName: parent.valueName
            font.pixelSize: parent.large ? page.textSize + 5 : page.textSize
            font.bold: parent.large
            color: Shell.theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: labelText.text + " " + text
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Top bar
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 100
            color: Shell.theme.card

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 10

                Button {
                    objectName: "dineinOrderBack"
                    text: "返回"
                    flat: true
                    onClicked: Shell.navigator.close(page.routeId)
                }

                Row {
                    objectName: "dineinOrderTitle"
                    Layout.fillWidth: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: (page.logic ? page.logic.tableName : "") + " (共 " + (page.logic ? page.logic.lineCount : 0) + " 份商品)"
                    Text {
                        text: (page.logic ? page.logic.tableName : "") + " (共"
                        font.pixelSize: page.textSize + 4
                        color: Shell.theme.text
                    }
                    Text {
                        objectName: "dineinOrderLineCount"
                        text: " " + (page.logic ? page.logic.lineCount : 0) + " "
                        font.pixelSize: page.textSize + 4
                        font.bold: true
                        color: Shell.theme.text
                    }
                    Text {
                        text: "份商品)"
                        font.pixelSize: page.textSize + 4
                        color: Shell.theme.text
                    }
                }

                Button {
                    objectName: "refreshOrder"
                    text: "刷新订单"
                    highlighted: true
                    contentItem: Row {
                        spacing: 4
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "refresh"
                            font.family: Shell.iconFontFamily
                            font.pixelSize: page.textSize + 2
                            color: Shell.theme.textOnPrimary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "刷新订单"
                            font.pixelSize: page.textSize
                            color: Shell.theme.textOnPrimary
                        }
                    }
                    onClicked: page.logic.refresh()
                }
                Button {
                    objectName: "kitchenReprint"
                    text: "后厨补打"
                    onClicked: page.logic.reprint()
                }
                Button {
                    objectName: "counterPrint"
                    text: "前台打印"
                    onClicked: page.logic.printOrder1()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // Lines
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredWidth: 5
                Layout.fillHeight: true
                Layout.margins: 8
                color: Shell.theme.card
                radius: 4

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 0
                    visible: page.logic ? page.logic.hasLines : false

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 36
                        Repeater {
                            model: ["名称", "单价", "数量", "小计", "操作"]
                            Cell {
                                required property string modelData
                                text: modelData
                                font.bold: true
                                color: Shell.theme.secondaryText
                            }
                        }
                    }

                    ListView {
                        id: lines
                        objectName: "dineinOrderLines"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        model: page.logic ? page.logic.rows : []
                        delegate: Item {
                            id: row
                            required property int index
                            required property orderLineRow modelData
                            width: ListView.view.width
                            height: modelData.heading ? 34 : 52

                            RowLayout {
                                visible: row.modelData.heading
                                anchors.fill: parent
                                spacing: 4
                                Text {
                                    text: "flag"
                                    font.family: Shell.iconFontFamily
                                    font.pixelSize: page.textSize + 3
                                    color: Shell.theme.statusDanger
                                }
                                Text {
                                    objectName: "orderHeading_" + row.index
                                    Layout.fillWidth: true
                                    text: row.modelData.text
                                    font.pixelSize: page.textSize
                                    color: Shell.theme.secondaryText
                                }
                            }

                            RowLayout {
                                visible: !row.modelData.heading
                                anchors.fill: parent
                                Column {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Text {
                                        objectName: "orderLineName_" + row.index
                                        width: parent.width
                                        text: row.modelData.name
                                        font.pixelSize: page.textSize
                                        color: Shell.theme.text
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        objectName: "orderLineVariant_" + row.index
                                        width: parent.width
                                        text: row.modelData.variant
                                        font.pixelSize: page.textSize - 2
                                        color: Shell.theme.secondaryText
                                        elide: Text.ElideRight
                                    }
                                }
                                Cell {
                                    text: row.modelData.price
                                }
                                Cell {
                                    objectName: "orderLineQuantity_" + row.index
                                    text: row.modelData.quantity
                                }
                                Cell {
                                    text: row.modelData.subtotal
                                }
                                Item {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.fillHeight: true
                                    Button {
                                        objectName: "minusLine_" + row.index
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "退菜"
                                        font.pixelSize: page.textSize - 1
                                        enabled: page.logic ? !page.logic.paid : false
                                        palette.button: Shell.theme.danger
                                        palette.buttonText: Shell.theme.textOnPrimary
                                        onClicked: page.logic.showMinusDialog(row.modelData.line)
                                    }
                                }
                            }
                        }
                    }
                }

                EmptyItem {
                    objectName: "dineinOrderEmpty"
                    anchors.centerIn: parent
                    visible: page.logic ? !page.logic.hasLines : true
                    text: "菜品为空"
                }
            }

            // Order panel
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                Layout.fillHeight: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                Layout.rightMargin: 8
                color: Shell.theme.card
                radius: 4

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8

                    RowLayout {
                        objectName: "copyOrderNumber"
                        Layout.fillWidth: true
                        Accessible.role: Accessible.Button
                        Accessible.name: "订单号 " + orderNo.text
                        Accessible.onPressAction: page.logic.copyOrderNumber()
                        Text {
                            text: "订单号"
                            font.pixelSize: page.textSize
                            color: Shell.theme.secondaryText
                        }
                        Text {
                            id: orderNo
                            objectName: "panelOrderNo"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignRight
                            text: page.logic ? page.logic.panel.orderNo : ""
                            font.pixelSize: page.textSize
                            color: Shell.theme.text
                            elide: Text.ElideLeft
                        }
                        Text {
                            text: "content_copy"
                            font.family: Shell.iconFontFamily
                            font.pixelSize: page.textSize
                            color: Shell.theme.primary
                        }
                        TapHandler {
                            onTapped: page.logic.copyOrderNumber()
                        }
                    }
                    PanelRow {
                        label: "下单时间"
                        value: page.logic ? page.logic.panel.orderTime : ""
                        valueName: "panelOrderTime"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            text: "支付状态"
                            font.pixelSize: page.textSize
                            color: Shell.theme.secondaryText
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Text {
                            objectName: "panelPayTag"
                            text: page.logic ? page.logic.panel.payTag : ""
                            font.pixelSize: page.textSize
                            color: page.logic && page.logic.panel.payColor !== "" ? page.logic.panel.payColor
                                                                                  : Shell.theme.text
                            Accessible.role: Accessible.StaticText
                            Accessible.name: "支付状态 " + text
                        }
                    }
                    PanelRow {
                        label: "餐桌"
                        value: page.logic ? page.logic.panel.tableName : ""
                        valueName: "panelTable"
                    }
                    PanelRow {
                        label: "人数"
                        value: page.logic ? page.logic.panel.guests : ""
                        valueName: "panelGuests"
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: Shell.theme.divider
                    }

                    PanelRow {
                        label: "原价"
                        value: page.logic ? page.logic.panel.sumAmt : ""
                        valueName: "panelSumAmt"
                        large: true
                    }
                    PanelRow {
                        label: "优惠"
                        value: page.logic ? page.logic.panel.discountAmt : ""
                        valueName: "panelDiscountAmt"
                        large: true
                    }
                    PanelRow {
                        label: "应收"
                        value: page.logic ? page.logic.panel.orderAmt : ""
                        valueName: "panelOrderAmt"
                        large: true
                    }

                    Item {
                        Layout.fillHeight: true
                    }

                    Button {
                        objectName: "dineinAddGoods"
                        Layout.fillWidth: true
                        text: "加菜"
                        enabled: page.logic ? !page.logic.paid : false
                        onClicked: page.logic.addGoods()
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Button {
                            objectName: "dineinCheckout"
                            Layout.fillWidth: true
                            text: "结账"
                            highlighted: true
                            enabled: page.logic ? page.logic.hasLines && !page.logic.paid : false
                            onClicked: page.logic.checkout()
                        }
                        Button {
                            objectName: "freeTable"
                            Layout.fillWidth: true
                            text: "切换为空闲餐桌"
                            palette.button: Shell.theme.danger
                            palette.buttonText: Shell.theme.textOnPrimary
                            onClicked: page.logic.closeOrder()
                        }
                    }
                }
            }
        }
    }
}
