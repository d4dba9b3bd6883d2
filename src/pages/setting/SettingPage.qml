import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The settings: system settings and printers on the left, the account and the print timing on the right
// (one above the other on small screens).
Rectangle {
    id: page
    objectName: "settingPage"
    property int routeId: 0
    property var argument
    readonly property bool small: Shell.screen.smallScreen
    readonly property int textSize: Shell.screen.textSettings
    color: Shell.theme.settingsBackdrop

    component GroupTitle: Text {
        Layout.fillWidth: true
        font.pixelSize: 20
        font.bold: true
        color: Shell.theme.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // One row of a group: label (and description) on the left, a value or a control on the right.
    component SettingCell: Rectangle {
        id: cell
        property string label
        property string description
        property string value
        property bool tappable: true
        default property alias trailing: trailingBox.data
        signal tapped
        Layout.fillWidth: true
        implicitHeight: Math.max(56, content.implicitHeight + 20)
        color: Shell.theme.card
        Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
        Accessible.name: value !== "" ? label + "：" + value : label
        Accessible.description: description
        Accessible.onPressAction: if (tappable) cell.tapped()

        MouseArea {
            anchors.fill: parent
            enabled: cell.tappable
            onClicked: cell.tapped()
        }

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            spacing: 8

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    Layout.fillWidth: true
                    text: cell.label
                    color: Shell.theme.text
                    font.pixelSize: page.textSize
                    elide: Text.ElideRight
                }

                Text {
                    Layout.fillWidth: true
                    visible: cell.description !== ""
                    text: cell.description
                    color: Shell.theme.secondaryText
                    font.pixelSize: page.textSize - 2
                    elide: Text.ElideRight
                }
            }

            Text {
                visible: cell.value !== ""
                text: cell.value
                color: Shell.theme.secondaryText
                font.pixelSize: page.textSize
                Layout.maximumWidth: 200
                elide: Text.ElideRight
            }

            Item {
                id: trailingBox
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
                Layout.alignment: Qt.AlignVCenter
            }

            Text {
                visible: cell.tappable
                text: "chevron_right"
                font.family: Shell.iconFontFamily
                font.pixelSize: page.textSize + 6
                color: Shell.theme.secondaryText
                Accessible.ignored: true
            }
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        implicitHeight: 1
        color: Shell.theme.divider
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.margins: 16
        contentWidth: width
        contentHeight: grid.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        GridLayout {
            id: grid
            width: scroller.width
            columns: page.small ? 1 : 2
            columnSpacing: 16
            rowSpacing: 16

            // ---- first column: the system and the printers ----
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 12

                GroupTitle {
                    text: "系统设置"
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    SettingCell {
                        objectName: "switchModeCell"
                        label: "切换收银模式"
                        onTapped: SettingLogic.nav2SwitchModePage()
                    }
                    Divider {}
                    SettingCell {
                        objectName: "pageSizeCell"
                        label: "每页展示订单数"
                        value: ""
                        tappable: false
                        Accessible.name: label + "：" + SettingLogic.pageSize

                        SpinBox {
                            objectName: "pageSizeStepper"
                            from: 1
                            to: SettingLogic.maxPageSize
                            value: SettingLogic.pageSize
                            editable: true
                            Accessible.name: "每页展示订单数"
                            onValueModified: SettingLogic.changePageSize(value)
                        }
                    }
                    Divider {}
                    SettingCell {
                        objectName: "pictureCell"
                        label: "显示菜品图片"
                        tappable: false

                        Switch {
                            objectName: "pictureSwitch"
                            checked: SettingLogic.showProductPicture
                            Accessible.name: "显示菜品图片"
                            onToggled: SettingLogic.setShowProductPicture(checked)
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Shell.theme.divider
                }

                Rectangle {
                    objectName: "printerBox"
                    Layout.fillWidth: true
                    implicitHeight: printerColumn.implicitHeight + 24
                    color: Shell.theme.card
                    radius: 4

                    ColumnLayout {
                        id: printerColumn
                        x: 16
                        y: 12
                        width: parent.width - 32
                        spacing: 8

                        RowLayout {
                            Layout.fillWidth: true

                            Text {
                                Layout.fillWidth: true
                                text: "打印机列表"
                                font.pixelSize: page.textSize + 2
                                font.bold: true
                                color: Shell.theme.text
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }

                            Button {
                                objectName: "printQueueButton"
                                text: "打印队列"
                                onClicked: SettingLogic.openPrintQueue()
                            }

                            Button {
                                objectName: "printerRefresh"
                                text: "刷新"
                                Accessible.name: "刷新打印机列表"
                                onClicked: SettingLogic.refreshPrinterDevices()
                            }
                        }

                        Repeater {
                            model: SettingState.printerDevices
                            delegate: SettingCell {
                                required property printerDevice modelData
                                required property int index
                                objectName: "printer_" + index
                                label: modelData.name
                                description: modelData.reasons
                                value: modelData.stateText
                                tappable: false
                            }
                        }

                        EmptyItem {
                            objectName: "printerEmpty"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 8
                            Layout.bottomMargin: 8
                            visible: SettingState.printerDevices.length === 0
                            text: "未连接打印机"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            // ---- second column: the account and the print timing ----
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 12

                GroupTitle {
                    text: "账号设置"
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    SettingCell {
                        objectName: "accountCell"
                        label: "账号信息"
                        value: SettingLogic.accountText
                        onTapped: LayoutLogic.exit()
                    }
                    Divider {}
                    SettingCell {
                        objectName: "wechatCell"
                        label: "绑定微信"
                        value: SettingLogic.wechatText
                        onTapped: SettingLogic.tapWechat()
                    }
                    Divider {}
                    SettingCell {
                        objectName: "safePasswordCell"
                        label: "数字密码"
                        description: "用于解锁和退款"
                        value: SettingLogic.safePasswordText
                        onTapped: SettingLogic.tapSafePassword()
                    }
                }

                Rectangle {
                    objectName: "printTimingBox"
                    Layout.fillWidth: true
                    implicitHeight: timingColumn.implicitHeight + 24
                    color: Shell.theme.card
                    radius: 4

                    ColumnLayout {
                        id: timingColumn
                        x: 16
                        y: 12
                        width: parent.width - 32
                        spacing: 8

                        GroupTitle {
                            text: "打印时机"
                        }

                        Repeater {
                            model: SettingState.printTimings
                            delegate: Flow {
                                id: timingRow
                                required property printTimingRow modelData
                                required property int index
                                Layout.fillWidth: true
                                spacing: 8

                                Text {
                                    width: 96
                                    height: 36
                                    verticalAlignment: Text.AlignVCenter
                                    text: timingRow.modelData.label
                                    font.pixelSize: page.textSize
                                    color: Shell.theme.text
                                }

                                Repeater {
                                    model: timingRow.modelData.items
                                    delegate: CheckBox {
                                        required property printTimingTick modelData
                                        required property int index
                                        objectName: "timing_" + timingRow.index + "_" + index
                                        text: modelData.text
                                        checked: modelData.checked
                                        font.pixelSize: page.textSize - 1
                                        Accessible.name: timingRow.modelData.label + " " + modelData.text
                                        onToggled: SettingState.setPrintTiming(timingRow.index, index, checked)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
