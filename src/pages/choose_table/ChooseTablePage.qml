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
        color: Shell.theme.divider
    }

    component Heading: Text {
        font.pixelSize: 7.5 * Shell.screen.r
        font.bold: true
        color: Shell.theme.text
    }

    DialogFrame {
        cardName: "chooseTablePage"
        cardWidth: Math.min(root.width - 11 * root.u, 550 * root.u)
        cardHeight: Math.min(root.height - 11 * root.u, 300 * root.u)
        closeName: "chooseTableClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        RowLayout {
            anchors.fill: parent
            anchors.margins: 4.5 * root.u
            anchors.topMargin: 17.5 * root.u
            spacing: 3 * root.u

            // Areas
            ColumnLayout {
                Layout.fillWidth: false
                Layout.preferredWidth: Math.max(64, 50 * root.u)
                Layout.fillHeight: true
                spacing: 3 * root.u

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
                        height: 21.5 * root.u
                        color: selected ? Shell.theme.primary : "transparent"
                        radius: 2 * root.u
                        Accessible.role: Accessible.Button
                        Accessible.name: areaName
                        Accessible.onPressAction: DineinLogic.changeTableAreaAt(index)

                        Text {
                            anchors.fill: parent
                            anchors.margins: 1 * root.u
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: parent.areaName
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 6.5 * root.u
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
                spacing: 3 * root.u

                Heading {
                    text: "餐桌"
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: Shell.theme.card
                    radius: 2 * root.u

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
                                anchors.margins: 1 * root.u
                                radius: 2 * root.u
                                color: Shell.theme.chip

                                Text {
                                    anchors.fill: parent
                                    anchors.margins: 1 * root.u
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    text: tableName
                                    font.bold: true
                                    font.pixelSize: 7 * root.u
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
                Layout.preferredWidth: Math.max(170, 150 * root.u)
                Layout.fillHeight: true
                spacing: 3 * root.u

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
                        font.pixelSize: 7 * root.u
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
