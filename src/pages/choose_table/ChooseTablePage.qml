import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The choose-table popup: areas, the tables of the chosen area and the number of diners.
OverlayBase {
    id: root
    readonly property real u: Shell.screen.r

    component Divider: Rectangle {
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        color: "#1A000000"
    }

    component Heading: Text {
        font.pixelSize: 14
        font.bold: true
        color: Shell.theme.text
    }

    Rectangle {
        objectName: "chooseTablePage"
        anchors.centerIn: parent
        width: Math.min(parent.width - 20, 550 * root.u)
        height: Math.min(parent.height - 20, 300 * root.u)
        radius: 10
        color: Shell.theme.card
        clip: true

        MouseArea {
            anchors.fill: parent
        }

        KitButton {
            objectName: "chooseTableClose"
            anchors.right: parent.right
            anchors.top: parent.top
            width: 36
            height: 32
            text: "✕"
            onTapped: Shell.navigator.act(root.entryId, "close")
        }

        RowLayout {
            anchors.fill: parent
            anchors.margins: 8
            anchors.topMargin: 32
            spacing: 6

            // Areas
            ColumnLayout {
                Layout.fillWidth: false
                Layout.preferredWidth: Math.max(64, 50 * root.u)
                Layout.fillHeight: true
                spacing: 6

                Heading {
                    text: "区域"
                }

                ListView {
                    objectName: "chooseTableAreas"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: LayoutState.areaList
                    delegate: Rectangle {
                        required property int index
                        required property string areaName
                        readonly property bool selected: index === DineinLogic.areaRow
                        objectName: "chooseArea_" + index
                        width: ListView.view.width
                        height: 40
                        color: selected ? Shell.theme.primary : "transparent"
                        radius: 4
                        Accessible.role: Accessible.Button
                        Accessible.name: areaName
                        Accessible.onPressAction: DineinLogic.changeTableAreaAt(index)

                        Text {
                            anchors.fill: parent
                            anchors.margins: 2
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: parent.areaName
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            color: parent.selected ? "white" : Shell.theme.text
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: DineinLogic.changeTableAreaAt(parent.index)
                        }
                    }
                }
            }

            Divider {}

            // Tables
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 6

                Heading {
                    text: "餐桌"
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: "white"
                    radius: 4

                    GridView {
                        id: tables
                        objectName: "chooseTableGrid"
                        anchors.fill: parent
                        clip: true
                        cellWidth: width / 5
                        cellHeight: cellWidth / 1.3
                        model: LayoutState.displayTableList
                        delegate: Item {
                            required property int index
                            required property string tableName
                            objectName: "chooseTable_" + index
                            width: tables.cellWidth
                            height: tables.cellHeight
                            Accessible.role: Accessible.Button
                            Accessible.name: tableName
                            Accessible.onPressAction: ChooseTableLogic.chooseTable(index)

                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 2
                                radius: 4
                                color: "#F2F3F5"

                                Text {
                                    anchors.fill: parent
                                    anchors.margins: 2
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    text: tableName
                                    font.bold: true
                                    font.pixelSize: 13
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    color: "#1F1F1F"
                                }
                            }

                            MouseArea {
                                anchors.fill: parent
                                onClicked: ChooseTableLogic.chooseTable(parent.index)
                            }
                        }
                    }

                    EmptyItem {
                        objectName: "chooseTableEmpty"
                        anchors.centerIn: parent
                        visible: tables.count === 0
                        text: "本区域无餐桌"
                        imageSource: ChooseTableLogic.emptyPicture
                    }
                }

                Button {
                    objectName: "chooseNoTable"
                    Layout.alignment: Qt.AlignHCenter
                    text: "不选餐桌"
                    palette.button: "#F53F3F"
                    palette.buttonText: "white"
                    onClicked: ChooseTableLogic.chooseNoTable()
                }
            }

            Divider {}

            // Number of diners
            ColumnLayout {
                Layout.fillWidth: false
                Layout.preferredWidth: Math.max(170, 150 * root.u)
                Layout.fillHeight: true
                spacing: 6

                Heading {
                    text: "选择用餐人数"
                }

                GridLayout {
                    Layout.fillWidth: true
                    columns: 4
                    rowSpacing: 6
                    columnSpacing: 6

                    Repeater {
                        model: 12
                        delegate: Rectangle {
                            required property int index
                            readonly property int number: index + 1
                            readonly property bool selected: number === DineinState.personNum
                            objectName: "chooseDiners_" + number
                            Layout.fillWidth: true
                            Layout.preferredHeight: 32
                            radius: 4
                            color: selected ? Shell.theme.primary : "#F2F3F5"
                            Accessible.role: Accessible.Button
                            Accessible.name: String(number)
                            Accessible.onPressAction: ChooseTableLogic.choosePersonNum(number)

                            Text {
                                anchors.centerIn: parent
                                text: parent.number
                                font.pixelSize: 14
                                color: parent.selected ? "white" : "black"
                            }

                            MouseArea {
                                anchors.fill: parent
                                onClicked: ChooseTableLogic.choosePersonNum(parent.number)
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        text: "用餐人数"
                        font.pixelSize: 13
                        color: Shell.theme.text
                    }

                    SpinBox {
                        objectName: "chooseDinersStepper"
                        Layout.fillWidth: true
                        from: 0
                        to: 1000000
                        value: DineinState.personNum
                        onValueModified: ChooseTableLogic.choosePersonNum(value)
                    }
                }

                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }
}
