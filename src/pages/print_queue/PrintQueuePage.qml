import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// "打印队列": the day's tickets and where each got to; a failed or stuck one is sent again with one tap.
Rectangle {
    id: page
    objectName: "printQueuePage"
    property int routeId: 0
    property var argument
    readonly property bool small: Shell.screen.smallScreen
    readonly property int textSize: 14
    color: Shell.theme.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 56
            color: Shell.theme.appBar

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 16

                KitButton {
                    objectName: "printQueueBack"
                    Layout.preferredWidth: 72
                    Layout.fillHeight: true
                    text: "返回"
                    textColor: Shell.theme.primary
                    onTapped: PrintQueueLogic.back()
                }

                Text {
                    Layout.fillWidth: true
                    text: "打印队列"
                    color: Shell.theme.text
                    font.pixelSize: 18
                    font.bold: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                Text {
                    objectName: "printQueueCount"
                    text: "今日 " + PrintQueue.count + " 张"
                    color: Shell.theme.secondaryText
                    font.pixelSize: page.textSize
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        ListView {
            id: list
            objectName: "printQueueList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 12
            clip: true
            spacing: 8
            model: PrintQueue
            ScrollBar.vertical: ScrollBar {}

            delegate: Rectangle {
                id: row
                required property int index
                required property string timeText
                required property string kindText
                required property string orderNo
                required property string printer
                required property string stateText
                required property string reason
                required property bool failed
                required property bool printed
                required property bool canSendAgain
                required property bool again
                required property string accessibleText
                objectName: "printJob_" + index
                width: list.width
                implicitHeight: content.implicitHeight + 20
                radius: 6
                color: Shell.theme.card
                Accessible.role: Accessible.Button
                Accessible.name: accessibleText
                Accessible.description: "点击查看小票"
                Accessible.onPressAction: PrintQueueLogic.preview(index)

                MouseArea {
                    anchors.fill: parent
                    onClicked: PrintQueueLogic.preview(row.index)
                }

                GridLayout {
                    id: content
                    x: 12
                    y: 10
                    width: parent.width - 24
                    columns: page.small ? 1 : 2
                    columnSpacing: 12
                    rowSpacing: 6

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10

                            Text {
                                text: row.timeText
                                color: Shell.theme.secondaryText
                                font.pixelSize: page.textSize
                            }
                            Text {
                                text: row.kindText + (row.again ? "（重打）" : "")
                                color: Shell.theme.text
                                font.pixelSize: page.textSize
                                font.bold: true
                            }
                            Text {
                                Layout.fillWidth: true
                                text: row.orderNo
                                color: Shell.theme.text
                                font.pixelSize: page.textSize
                                elide: Text.ElideMiddle
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10

                            Text {
                                text: row.printer
                                color: Shell.theme.secondaryText
                                font.pixelSize: page.textSize - 1
                            }
                            Text {
                                objectName: "printJobState_" + row.index
                                text: row.stateText
                                color: row.failed ? Shell.theme.statusDanger : row.printed ? Shell.theme.statusSuccess : Shell.theme.primary
                                font.pixelSize: page.textSize - 1
                                font.bold: true
                            }
                            Text {
                                Layout.fillWidth: true
                                text: row.reason
                                color: Shell.theme.secondaryText
                                font.pixelSize: page.textSize - 1
                                elide: Text.ElideRight
                            }
                        }
                    }

                    RowLayout {
                        visible: row.canSendAgain
                        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                        spacing: 8

                        Button {
                            objectName: "sendAgain_" + row.index
                            text: "重新打印"
                            highlighted: true
                            Accessible.name: "重新打印 " + row.orderNo
                            onClicked: PrintQueueLogic.sendAgain(row.index, false)
                        }
                        Button {
                            objectName: "sendFallback_" + row.index
                            text: "备用打印机"
                            Accessible.name: "用备用打印机打印 " + row.orderNo
                            onClicked: PrintQueueLogic.sendAgain(row.index, true)
                        }
                    }
                }
            }

            EmptyItem {
                anchors.centerIn: parent
                visible: list.count === 0
                text: "今天还没有打印任务"
            }
        }
    }
}
