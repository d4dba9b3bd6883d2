import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The day's figures: totals against the day before with hourly curves, the advice, the hot dishes.
Rectangle {
    id: page
    objectName: "chartPage"
    property int routeId: 0
    property var argument
    // Lives while this page does.
    readonly property ChartController logic: ChartLink.controller
    readonly property int textSize: Shell.screen.textBody
    color: Shell.theme.background

    component HotCell: Text {
        property int rank: 0
        property color tint
        Layout.fillWidth: true
        font.pixelSize: page.textSize - 1
        font.bold: rank < 3
        color: tint
        elide: Text.ElideRight
    }

    component Card: Rectangle {
        color: Shell.theme.card
        radius: 6
    }

    component IconButton: Text {
        id: iconButton
        property string name
        signal tapped
        font.family: Shell.iconFontFamily
        font.pixelSize: page.textSize + 6
        color: Shell.theme.primary
        Accessible.role: Accessible.Button
        Accessible.name: name
        Accessible.onPressAction: tapped()
        TapHandler {
            onTapped: iconButton.tapped()
        }
    }

    component Trend: RowLayout {
        id: trendRow
        property string change
        property int trend
        spacing: 4
        Text {
            text: "较前日"
            font.pixelSize: page.textSize - 1
            color: Shell.theme.secondaryText
        }
        Text {
            text: trendRow.change
            font.pixelSize: page.textSize - 1
            color: Shell.theme.text
        }
        Text {
            visible: trendRow.trend !== 0
            text: trendRow.trend > 0 ? "arrow_upward" : "arrow_downward"
            font.family: Shell.iconFontFamily
            font.pixelSize: page.textSize
            color: trendRow.trend > 0 ? Shell.theme.statusSuccess : Shell.theme.statusDanger
        }
    }

    component Block: RowLayout {
        id: block
        property string caption
        property string value
        property string change
        property int trend
        property var values: []
        property color tint: Shell.theme.primary
        property var fill: []
        spacing: 8
        Accessible.role: Accessible.StaticText
        Accessible.name: caption + " " + value + " 较前日 " + change
        ColumnLayout {
            spacing: 4
            Text {
                text: block.caption
                font.pixelSize: page.textSize
                color: Shell.theme.secondaryText
            }
            Text {
                text: block.value
                font.pixelSize: page.textSize + 12
                font.bold: true
                color: Shell.theme.text
            }
            Trend {
                change: block.change
                trend: block.trend
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            BrnLinePainter {
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                values: block.values
                lineColor: block.tint
                fillColors: block.fill
                showPoints: false
                showTexts: false
                touchEnabled: false
            }
            RowLayout {
                Layout.fillWidth: true
                Repeater {
                    model: ["0:00", "06:00", "12:00", "18:00", "24:00"]
                    Text {
                        required property string modelData
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        font.pixelSize: page.textSize - 3
                        color: Shell.theme.secondaryText
                    }
                }
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        visible: page.logic !== null

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 2
            spacing: 8

            // Figures
            Card {
                Layout.fillWidth: true
                Layout.preferredHeight: figures.implicitHeight + 24
                ColumnLayout {
                    id: figures
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        IconButton {
                            objectName: "chartPickDate"
                            name: "选择日期"
                            text: "calendar_month"
                            onTapped: page.logic.showDatePicker()
                        }
                        Text {
                            objectName: "chartTitle"
                            text: page.logic ? page.logic.title : ""
                            font.pixelSize: page.textSize + 2
                            font.bold: true
                            color: Shell.theme.text
                            Accessible.role: Accessible.Button
                            Accessible.name: text
                            Accessible.onPressAction: page.logic.showDatePicker()
                            TapHandler {
                                onTapped: page.logic.showDatePicker()
                            }
                        }
                        Text {
                            objectName: "chartTodayOnly"
                            visible: page.logic ? page.logic.notToday : false
                            text: "数据为今日"
                            font.pixelSize: page.textSize - 1
                            color: Shell.theme.secondaryText
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        IconButton {
                            objectName: "chartRefresh"
                            name: "刷新"
                            text: "refresh"
                            onTapped: page.logic.initData()
                        }
                    }

                    GridLayout {
                        Layout.fillWidth: true
                        columns: 6
                        Repeater {
                            model: [["元", "交易成功金额"], ["笔", "成功笔数"], ["元", "退款金额"], ["笔", "退款笔数"], ["人", "新增会员数"], ["人", "全部会员数"]]
                            ColumnLayout {
                                id: figure
                                required property int index
                                required property var modelData
                                readonly property string value: page.logic ? page.logic.figures[index] : ""
                                objectName: "chartFigure_" + index
                                Layout.fillWidth: true
                                spacing: 2
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData[1] + " " + value + modelData[0]
                                Row {
                                    Text {
                                        text: figure.value
                                        font.pixelSize: page.textSize + 4
                                        font.bold: true
                                        color: Shell.theme.text
                                    }
                                    Text {
                                        anchors.baseline: parent.children[0].baseline
                                        text: figure.modelData[0]
                                        font.pixelSize: page.textSize - 2
                                        color: Shell.theme.text
                                    }
                                }
                                Text {
                                    text: figure.modelData[1]
                                    font.pixelSize: page.textSize - 2
                                    color: Shell.theme.secondaryText
                                }
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        Block {
                            objectName: "chartAmountBlock"
                            Layout.fillWidth: true
                            caption: "交易金额（元）"
                            value: page.logic ? page.logic.amountText : ""
                            change: page.logic ? page.logic.amountChange : ""
                            trend: page.logic ? page.logic.amountTrend : 0
                            values: page.logic ? page.logic.amtValues : []
                            tint: Shell.theme.chartAmount
                            fill: Shell.theme.chartAmountFill
                        }
                        Block {
                            objectName: "chartCountBlock"
                            Layout.fillWidth: true
                            caption: "交易笔数（笔）"
                            value: page.logic ? page.logic.countText : ""
                            change: page.logic ? page.logic.countChange : ""
                            trend: page.logic ? page.logic.countTrend : 0
                            values: page.logic ? page.logic.countValues : []
                            tint: Shell.theme.chartCount
                            fill: Shell.theme.chartCountFill
                        }
                    }
                }
            }

            // Advice
            Card {
                Layout.fillWidth: true
                Layout.fillHeight: true
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: "经营建议"
                            font.pixelSize: page.textSize + 2
                            font.bold: true
                            color: Shell.theme.text
                        }
                        Text {
                            text: "本内容由AI生成"
                            font.pixelSize: page.textSize - 2
                            color: Shell.theme.secondaryText
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true

                        RowLayout {
                            objectName: "chartAskAdvice"
                            anchors.centerIn: parent
                            visible: page.logic ? page.logic.adviceText === "" : false
                            spacing: 6
                            Accessible.role: Accessible.Button
                            Accessible.name: "点击获取"
                            Accessible.onPressAction: page.logic.generateSuggest()
                            Text {
                                text: "play_circle"
                                font.family: Shell.iconFontFamily
                                font.pixelSize: page.textSize + 10
                                color: Shell.theme.primary
                            }
                            Text {
                                text: "点击获取"
                                font.pixelSize: page.textSize + 2
                                font.bold: true
                                color: Shell.theme.text
                            }
                            TapHandler {
                                onTapped: page.logic.generateSuggest()
                            }
                        }

                        Flickable {
                            id: adviceArea
                            anchors.fill: parent
                            visible: page.logic ? page.logic.adviceText !== "" : false
                            contentHeight: advice.implicitHeight
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            ScrollBar.vertical: ScrollBar {}
                            // Follows the end while the advice grows.
                            onContentHeightChanged: contentY = Math.max(0, contentHeight - height)
                            Text {
                                id: advice
                                objectName: "chartAdvice"
                                width: adviceArea.width - 12
                                text: page.logic ? page.logic.adviceShown : ""
                                textFormat: Text.MarkdownText
                                wrapMode: Text.Wrap
                                font.pixelSize: page.textSize
                                color: Shell.theme.text
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }
            }
        }

        // Hot dishes
        Card {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: "今日热卖菜品"
                        font.pixelSize: page.textSize + 2
                        font.bold: true
                        color: Shell.theme.text
                    }
                    IconButton {
                        objectName: "chartHotRefresh"
                        name: "刷新"
                        text: "refresh"
                        onTapped: page.logic.initData()
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Repeater {
                        model: [["商品名称", 5], ["销售额", 5], ["销售量", 2], ["人气值", 3]]
                        Text {
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: modelData[1]
                            text: modelData[0]
                            font.pixelSize: page.textSize - 1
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
                    objectName: "chartHotGoods"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: page.logic ? page.logic.hotGoods : null
                    delegate: RowLayout {
                        id: hot
                        required property int index
                        required property string goodsName
                        required property string amountText
                        required property string countText
                        required property real ratio
                        readonly property color tint: index < 3 ? Shell.theme.rankColors[index] : Shell.theme.text
                        objectName: "chartHot_" + index
                        width: ListView.view.width
                        height: 32
                        Accessible.role: Accessible.StaticText
                        Accessible.name: goodsName + " " + amountText + " " + countText
                        HotCell {
                            rank: hot.index
                            tint: hot.tint
                            Layout.preferredWidth: 5
                            text: hot.goodsName
                        }
                        HotCell {
                            rank: hot.index
                            tint: hot.tint
                            Layout.preferredWidth: 5
                            text: hot.amountText
                        }
                        HotCell {
                            rank: hot.index
                            tint: hot.tint
                            Layout.preferredWidth: 2
                            text: hot.countText
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 3
                            Layout.preferredHeight: 8
                            radius: 4
                            color: Shell.theme.chip
                            Rectangle {
                                width: parent.width * hot.ratio
                                height: parent.height
                                radius: 4
                                color: hot.index < 3 ? hot.tint : Shell.theme.primary
                            }
                        }
                    }
                }
            }
        }
    }
}
