import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The order history: filters, days and the table of one page of orders on the left; the chosen order's
// detail on the right (wide screens).
Rectangle {
    id: page
    objectName: "orderPage"
    property int routeId: 0
    property var argument
    readonly property bool small: Shell.screen.smallScreen
    readonly property int textSize: Shell.screen.textBody
    // Relative widths of the eight columns.
    readonly property var columnWeights: [2.4, 1, 1.3, 2.1, 2.1, 1.4, 1.4, 1.2]
    readonly property var columnTitles: ["订单号", "类型", "桌号/流水号", "创建时间", "支付时间", "支付状态", "支付方式", "订单金额"]
    color: Shell.theme.background

    component Cell: Text {
        property int column: 0
        Layout.fillWidth: true
        Layout.preferredWidth: page.columnWeights[column]
        Layout.fillHeight: true
        font.pixelSize: page.textSize
        color: Shell.theme.text
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        leftPadding: 4
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 6

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 5
            spacing: 6

            // Filters
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: false
                spacing: 6

                ComboBox {
                    objectName: "payStatusMenu"
                    Layout.fillWidth: true
                    model: OrderLogic.payStatusLabels
                    currentIndex: OrderLogic.payStatusRow
                    font.pixelSize: page.textSize
                    onActivated: index => OrderLogic.choosePayStatus(index)
                    popup.onOpened: OrderLogic.menuToggled(0, true)
                    popup.onClosed: OrderLogic.menuToggled(0, false)
                    Accessible.name: "支付状态：" + displayText
                }

                ComboBox {
                    objectName: "payTypeMenu"
                    Layout.fillWidth: true
                    model: OrderLogic.payTypeLabels
                    currentIndex: OrderLogic.payTypeRow
                    font.pixelSize: page.textSize
                    onActivated: index => OrderLogic.choosePayType(index)
                    popup.onOpened: OrderLogic.menuToggled(1, true)
                    popup.onClosed: OrderLogic.menuToggled(1, false)
                    Accessible.name: "支付方式：" + displayText
                }
            }

            // Days and count
            Rectangle {
                objectName: "orderDateBar"
                Layout.fillWidth: true
                Layout.preferredHeight: Shell.screen.filterBarHeight
                radius: 4
                color: Shell.theme.card
                Accessible.role: Accessible.Button
                Accessible.name: dateText.text + "，" + countText.text
                Accessible.onPressAction: OrderLogic.showDateDialog()

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 6

                    Text {
                        text: "calendar_today"
                        font.family: Shell.iconFontFamily
                        font.pixelSize: page.textSize + 3
                        color: Shell.theme.primary
                    }
                    Text {
                        id: dateText
                        objectName: "orderDateText"
                        Layout.fillWidth: true
                        text: OrderLogic.dateBarText
                        font.pixelSize: page.textSize
                        color: Shell.theme.text
                        elide: Text.ElideRight
                    }
                    Text {
                        id: countText
                        objectName: "orderCountText"
                        text: OrderLogic.countText
                        font.pixelSize: page.textSize
                        color: Shell.theme.secondaryText
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: OrderLogic.showDateDialog()
                }
            }

            // The table
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: Shell.theme.card
                radius: 4
                clip: true

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.fillHeight: false
                        Layout.preferredHeight: Shell.screen.listHeaderHeight
                        spacing: 0
                        Repeater {
                            model: page.columnTitles
                            Cell {
                                required property int index
                                required property string modelData
                                column: index
                                text: modelData
                                font.bold: true
                                color: Shell.theme.secondaryText
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: Shell.theme.divider
                    }

                    ListView {
                        id: rows
                        objectName: "orderRows"
                        visible: count > 0
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        model: LayoutState.orderList
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}
                        delegate: Rectangle {
                            id: row
                            required property int index
                            // An order may come without a number, or without both table and serial:
                            // these two roles are then undefined.
                            required property var merOrderNo
                            required property string kindText
                            required property var tableText
                            required property string createdText
                            required property string paidText
                            required property string tagText
                            required property string tagSecond
                            required property var tagColor
                            required property string payTypeText
                            required property var amountText
                            readonly property bool selected: index === OrderLogic.selectedRow
                            objectName: "orderRow_" + index
                            width: ListView.view.width
                            height: Shell.screen.listRowHeight
                            color: selected ? Shell.theme.primarySoft : (index % 2 ? Shell.theme.background : Shell.theme.card)
                            Accessible.role: Accessible.Row
                            Accessible.name: [merOrderNo || "", kindText, tableText || "", createdText, paidText, tagText + tagSecond, payTypeText, amountText].join(" ")
                            Accessible.onPressAction: OrderLogic.chooseOrder(index)

                            RowLayout {
                                anchors.fill: parent
                                spacing: 0
                                Cell { column: 0; text: row.merOrderNo || "" }
                                Cell { column: 1; text: row.kindText }
                                Cell { column: 2; text: row.tableText || "" }
                                Cell { column: 3; text: row.createdText }
                                Cell { column: 4; text: row.paidText }
                                Item {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: page.columnWeights[5]
                                    Layout.fillHeight: true
                                    Row {
                                        anchors.verticalCenter: parent.verticalCenter
                                        leftPadding: 4
                                        spacing: 0
                                        Rectangle {
                                            width: tagLabel.implicitWidth + 8
                                            height: tagLabel.implicitHeight + 4
                                            radius: 3
                                            color: row.tagColor || Shell.theme.noFill
                                            Text {
                                                id: tagLabel
                                                anchors.centerIn: parent
                                                text: row.tagText
                                                font.pixelSize: page.textSize - 1
                                                color: row.tagColor ? Shell.theme.textOnPrimary : Shell.theme.text
                                            }
                                        }
                                        Rectangle {
                                            visible: row.tagSecond !== ""
                                            width: secondLabel.implicitWidth + 8
                                            height: secondLabel.implicitHeight + 2
                                            radius: 3
                                            color: Shell.theme.noFill
                                            border.color: row.tagColor || Shell.theme.divider
                                            Text {
                                                id: secondLabel
                                                anchors.centerIn: parent
                                                text: row.tagSecond
                                                font.pixelSize: page.textSize - 1
                                                color: row.tagColor || Shell.theme.text
                                            }
                                        }
                                    }
                                }
                                Cell { column: 6; text: row.payTypeText }
                                Cell { column: 7; text: row.amountText }
                            }

                            MouseArea {
                                anchors.fill: parent
                                onClicked: OrderLogic.chooseOrder(row.index)
                            }
                        }
                    }

                    Item {
                        visible: rows.count === 0
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        EmptyItem {
                            objectName: "orderEmpty"
                            anchors.centerIn: parent
                            text: "暂无订单"
                        }
                    }
                }
            }

            // Paging
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: false
                spacing: 8

                Button {
                    objectName: "orderRefresh"
                    text: "刷新"
                    font.pixelSize: page.textSize
                    onClicked: OrderLogic.refreshFirstPage()
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    text: "页码"
                    font.pixelSize: page.textSize
                    color: Shell.theme.text
                }
                RowLayout {
                    spacing: 2
                    Button {
                        objectName: "orderPageMinus"
                        text: "−"
                        implicitWidth: 36
                        font.pixelSize: page.textSize + 2
                        Accessible.name: "上一页"
                        onClicked: OrderLogic.changePage(OrderState.pageNum - 1)
                    }
                    Text {
                        objectName: "orderPageNum"
                        Layout.preferredWidth: 36
                        horizontalAlignment: Text.AlignHCenter
                        text: OrderState.pageNum
                        font.pixelSize: page.textSize
                        color: Shell.theme.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "第" + OrderState.pageNum + "页"
                    }
                    Button {
                        objectName: "orderPagePlus"
                        text: "+"
                        implicitWidth: 36
                        font.pixelSize: page.textSize + 2
                        Accessible.name: "下一页"
                        onClicked: OrderLogic.changePage(OrderState.pageNum + 1)
                    }
                }
            }
        }

        // The chosen order
        Rectangle {
            visible: !page.small
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 2
            color: Shell.theme.card
            radius: 4

            OrderDetailPanel {
                anchors.fill: parent
                visible: OrderState.detailOrderNo !== ""
            }

            EmptyItem {
                objectName: "orderDetailEmpty"
                visible: OrderState.detailOrderNo === ""
                anchors.centerIn: parent
                text: "点击左侧订单查看详情"
            }
        }
    }
}
