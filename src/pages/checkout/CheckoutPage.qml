import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// "收银台": the order with its totals and discounts on the left; member, manual discounts, pay way and the
// pay button on the right.
Rectangle {
    id: page
    objectName: "checkoutPage"
    property int routeId: 0
    property var argument
    // Lives while this page is open.
    readonly property CheckoutController logic: CheckoutLink.controller
    // Empty texts, for the moments without a controller.
    property checkoutPanel noPanel
    readonly property checkoutPanel panel: logic ? logic.panel : noPanel
    readonly property int textSize: Shell.screen.textBody
    color: Shell.theme.pageBackdrop

    component Row2: RowLayout {
        property alias label: labelText.text
        property alias value: valueText.text
        property bool bold: false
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
            font.pixelSize: page.textSize + (parent.bold ? 2 : 0)
            font.bold: parent.bold
            color: Shell.theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: labelText.text + " " + text
        }
    }

    component Heading: Text {
        font.pixelSize: page.textSize + 1
        font.bold: true
        color: Shell.theme.text
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Top bar
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: Shell.theme.card
            Button {
                objectName: "checkoutBack"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "返回"
                flat: true
                onClicked: Shell.navigator.close(page.routeId)
            }
            Text {
                anchors.centerIn: parent
                text: "收银台"
                font.bold: true
                font.pixelSize: page.textSize + 4
                color: Shell.theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 10
            spacing: 10

            // The order
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                color: Shell.theme.card
                radius: 6
                clip: true

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 8

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: header.implicitHeight + 20
                        color: Shell.theme.summaryPanel
                        GridLayout {
                            id: header
                            anchors.fill: parent
                            anchors.margins: 10
                            columns: 2
                            Repeater {
                                model: [page.panel.orderNo, page.panel.created, page.panel.serial, page.panel.place]
                                Text {
                                    required property string modelData
                                    required property int index
                                    objectName: "checkoutHeader_" + index
                                    Layout.fillWidth: true
                                    text: modelData
                                    color: Shell.theme.textOnDark
                                    font.pixelSize: page.textSize - 1
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: 12
                        spacing: 8
                        Row2 {
                            label: "订单总额"
                            value: page.panel.sumAmt
                            valueName: "checkoutSumAmt"
                        }
                        Row2 {
                            label: "优惠金额"
                            value: page.panel.discountAmt
                            valueName: "checkoutDiscountAmt"
                            bold: true
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: breakdown.implicitHeight + 16
                            color: Shell.theme.insetPanel
                            radius: 4
                            ColumnLayout {
                                id: breakdown
                                anchors.fill: parent
                                anchors.margins: 8
                                Row2 {
                                    label: "商家优惠"
                                    value: page.panel.manualAmt
                                    valueName: "checkoutManualAmt"
                                }
                                Row2 {
                                    label: "会员价优惠"
                                    value: page.panel.memberPriceAmt
                                }
                                Row2 {
                                    label: "优惠券优惠"
                                    value: page.panel.couponAmt
                                }
                                Row2 {
                                    label: "优惠活动优惠"
                                    value: page.panel.campaignAmt
                                }
                            }
                        }
                        Row2 {
                            label: "实付金额"
                            value: page.panel.orderAmt
                            valueName: "checkoutOrderAmt"
                            bold: true
                        }
                        RowLayout {
                            Text {
                                text: "支付状态："
                                font.pixelSize: page.textSize
                                color: Shell.theme.secondaryText
                            }
                            Text {
                                objectName: "checkoutPayTag"
                                text: page.panel.payTag
                                font.pixelSize: page.textSize
                                color: page.panel.payColor ? page.panel.payColor : Shell.theme.text
                                Accessible.role: Accessible.StaticText
                                Accessible.name: "支付状态 " + text
                            }
                        }
                        Text {
                            text: page.panel.payTag
                            font.pixelSize: page.textSize * 2
                            font.bold: true
                            color: page.panel.payColor ? page.panel.payColor : Shell.theme.text
                        }
                    }

                    Item {
                        Layout.fillHeight: true
                    }
                }
            }

            // Member, discounts, pay way, pay
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                spacing: 10

                Rectangle {
                    id: memberArea
                    objectName: "checkoutMember"
                    readonly property bool chosen: page.logic ? page.logic.memberRows.length > 0 : false
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(90, memberColumn.implicitHeight + 20)
                    color: Shell.theme.summaryPanel
                    radius: 6
                    Accessible.role: Accessible.Button
                    Accessible.name: chosen ? "会员" : "选择会员"
                    Accessible.onPressAction: page.logic.showInputMemberDialog()

                    TapHandler {
                        onTapped: page.logic.showInputMemberDialog()
                    }

                    Column {
                        id: memberColumn
                        anchors.centerIn: parent
                        visible: !memberArea.chosen
                        spacing: 4
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "add_circle_outline"
                            font.family: Shell.iconFontFamily
                            font.pixelSize: 28
                            color: Shell.theme.textOnDark
                        }
                        Text {
                            text: "选择会员"
                            font.pixelSize: page.textSize
                            color: Shell.theme.textOnDark
                        }
                    }

                    GridLayout {
                        anchors.fill: parent
                        anchors.margins: 10
                        anchors.rightMargin: 110
                        visible: memberArea.chosen
                        columns: 2
                        Repeater {
                            model: page.logic ? page.logic.memberRows : []
                            Text {
                                required property infoRow modelData
                                Layout.fillWidth: true
                                text: modelData.key + modelData.value
                                color: Shell.theme.textOnDark
                                font.pixelSize: page.textSize - 1
                                elide: Text.ElideRight
                            }
                        }
                    }

                    Button {
                        objectName: "clearMember"
                        visible: memberArea.chosen
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 8
                        text: "不选择会员"
                        palette.button: Shell.theme.danger
                        palette.buttonText: Shell.theme.textOnPrimary
                        onClicked: page.logic.clearMember()
                    }
                }

                Heading {
                    text: "手动优惠"
                }
                RowLayout {
                    Layout.fillWidth: true
                    Button {
                        objectName: "discountRate"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 56
                        text: "整单打折"
                        onClicked: page.logic.showRateDialog()
                    }
                    Button {
                        objectName: "discountAmount"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 56
                        text: "自定义优惠金额\n不与打折同享"
                        onClicked: page.logic.showDiscountAmountDialog()
                    }
                    Button {
                        objectName: "fixedAmount"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 56
                        text: "指定订单金额"
                        onClicked: page.logic.showFixedAmountDialog()
                    }
                }

                Heading {
                    text: "支付方式"
                }
                RowLayout {
                    Layout.fillWidth: true
                    Repeater {
                        model: page.logic ? page.logic.payWays : []
                        Button {
                            required property payWayButton modelData
                            required property int index
                            objectName: "payWay_" + modelData.way
                            Layout.fillWidth: true
                            Layout.preferredHeight: 56
                            opacity: modelData.enabled ? 1 : 0.4
                            highlighted: modelData.chosen
                            text: modelData.label
                            Accessible.name: modelData.label
                            onClicked: page.logic.changePayWay(modelData.way)
                            // The channel's own picture when it has one, else the way's icon.
                            contentItem: Item {
                                Row {
                                    anchors.centerIn: parent
                                    spacing: 6
                                    Item {
                                        width: 29
                                        height: 29
                                        anchors.verticalCenter: parent.verticalCenter
                                        Image {
                                            anchors.fill: parent
                                            visible: modelData.iconUrl !== ""
                                            source: modelData.iconUrl
                                            fillMode: Image.PreserveAspectFit
                                        }
                                        Text {
                                            anchors.centerIn: parent
                                            visible: modelData.iconUrl === ""
                                            text: modelData.icon
                                            font.family: Shell.iconFontFamily
                                            font.pixelSize: 24
                                            color: modelData.chosen ? Shell.theme.textOnPrimary : Shell.theme.text
                                        }
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: modelData.label
                                        font.pixelSize: page.textSize + 1
                                        color: modelData.chosen ? Shell.theme.textOnPrimary : Shell.theme.text
                                    }
                                }
                            }
                        }
                    }
                }

                Item {
                    Layout.fillHeight: true
                }

                Button {
                    objectName: "checkoutPay"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 80
                    highlighted: true
                    enabled: page.logic ? !page.logic.paid : false
                    text: page.logic ? page.logic.payButtonText : ""
                    font.pixelSize: page.textSize + 4
                    onClicked: page.logic.doPay()
                }
            }
        }
    }
}
