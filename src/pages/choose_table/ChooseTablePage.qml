import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The choose-table popup: areas, the tables of the chosen area and the number of diners.
OverlayBase {
    id: root

    component Divider: Rectangle {
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        color: Shell.theme.divider
    }

    component Heading: Text {
        font.pixelSize: 7.5 * Shell.screen.r
        font.bold: true
        color: Shell.theme.text
    }

    DialogFrame {
        cardName: "chooseTablePage"
        cardWidth: Math.min(root.width - 11 * Shell.screen.r, 550 * Shell.screen.r)
        cardHeight: Math.min(root.height - 11 * Shell.screen.r, 300 * Shell.screen.r)
        closeName: "chooseTableClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        RowLayout {
            anchors.fill: parent
            anchors.margins: 4.5 * Shell.screen.r
            anchors.topMargin: 17.5 * Shell.screen.r
            spacing: 3 * Shell.screen.r

            // Areas
            ColumnLayout {
                Layout.fillWidth: false
                Layout.preferredWidth: Shell.screen.areaColumnWidth
                Layout.fillHeight: true
                spacing: 3 * Shell.screen.r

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
                        height: 21.5 * Shell.screen.r
                        color: selected ? Shell.theme.primary : Shell.theme.noFill
                        radius: 2 * Shell.screen.r
                        Accessible.role: Accessible.Button
                        Accessible.name: areaName
                        Accessible.onPressAction: DineinLogic.changeTableAreaAt(index)

                        Text {
                            anchors.fill: parent
                            anchors.margins: 1 * Shell.screen.r
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: parent.areaName
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 6.5 * Shell.screen.r
                            color: parent.selected ? Shell.theme.textOnPrimary : Shell.theme.text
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
                spacing: 3 * Shell.screen.r

                Heading {
                    text: "餐桌"
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: Shell.theme.card
                    radius: 2 * Shell.screen.r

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
                                anchors.margins: 1 * Shell.screen.r
                                radius: 2 * Shell.screen.r
                                color: Shell.theme.chip

                                Text {
                                    anchors.fill: parent
                                    anchors.margins: 1 * Shell.screen.r
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    text: tableName
                                    font.bold: true
                                    font.pixelSize: 7 * Shell.screen.r
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    color: Shell.theme.text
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
                    palette.button: Shell.theme.danger
                    palette.buttonText: Shell.theme.textOnPrimary
                    onClicked: ChooseTableLogic.chooseNoTable()
                }
            }

            Divider {}

            // Number of diners
            ColumnLayout {
                Layout.fillWidth: false
                Layout.preferredWidth: Shell.screen.dinersColumnWidth
                Layout.fillHeight: true
                spacing: 3 * Shell.screen.r

                Heading {
                    text: "选择用餐人数"
                }

                DinersGrid {
                    Layout.fillWidth: true
                    namePrefix: "chooseDiners_"
                    tileCount: ChooseTableLogic.diners.tiles
                    selected: DineinState.personNum
                    onChosen: number => ChooseTableLogic.choosePersonNum(number)
                }

                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        text: "用餐人数"
                        font.pixelSize: 7 * Shell.screen.r
                        color: Shell.theme.text
                    }

                    SpinBox {
                        objectName: "chooseDinersStepper"
                        Layout.fillWidth: true
                        from: ChooseTableLogic.diners.lowest
                        to: ChooseTableLogic.diners.highest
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
