import QtQuick
import QtQuick.Layouts
import Plattix

// One table of the floor: name and pay badge, guests, elapsed time and status, in the status's colours.
Item {
    id: tile
    required property int index
    required property string tableName
    required property string statusText
    required property color background
    required property color shadow
    required property color textColor
    required property bool cleaning
    required property bool tappable
    required property string guestsText
    required property string elapsedText
    required property bool unpaid
    required property bool paid
    property bool small: false
    readonly property int textSize: Shell.screen.textTile
    objectName: "tableTile_" + index
    Accessible.role: Accessible.Button
    Accessible.name: tableName
    Accessible.description: statusText
    Accessible.onPressAction: DineinLogic.tapTable(index)

    component Badge: Rectangle {
        property alias text: label.text
        implicitWidth: label.implicitWidth + 8
        implicitHeight: label.implicitHeight + 2
        radius: 3
        Text {
            id: label
            anchors.centerIn: parent
            color: Shell.theme.textOnPrimary
            font.pixelSize: Shell.screen.textBadge
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.leftMargin: 2
        radius: 6
        color: tile.shadow
    }

    Rectangle {
        anchors.fill: parent
        anchors.rightMargin: 2
        anchors.bottomMargin: 2
        radius: 6
        color: tile.background

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 6
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 4

                Text {
                    objectName: "tableName_" + tile.index
                    Layout.fillWidth: true
                    text: tile.tableName
                    font.bold: true
                    font.pixelSize: tile.textSize + 2
                    color: tile.textColor
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }

                Badge {
                    objectName: "unpaidBadge_" + tile.index
                    visible: !tile.small && tile.unpaid
                    color: Shell.theme.statusDanger
                    text: "未支付"
                }

                Badge {
                    objectName: "paidBadge_" + tile.index
                    visible: !tile.small && tile.paid
                    color: Shell.theme.statusSuccess
                    text: "已支付"
                }
            }

            Badge {
                visible: tile.small && tile.unpaid
                color: Shell.theme.statusDanger
                text: "未支付"
            }

            Text {
                objectName: "tableGuests_" + tile.index
                text: tile.guestsText
                font.pixelSize: tile.textSize
                color: tile.textColor
            }

            Item {
                Layout.fillHeight: true
            }

            GridLayout {
                Layout.fillWidth: true
                columns: tile.small ? 1 : 2
                rowSpacing: 0

                Text {
                    objectName: "tableElapsed_" + tile.index
                    Layout.fillWidth: true
                    text: tile.elapsedText
                    font.pixelSize: tile.textSize
                    color: tile.textColor
                    elide: Text.ElideRight
                }

                Row {
                    spacing: 2
                    Text {
                        visible: tile.cleaning
                        anchors.verticalCenter: parent.verticalCenter
                        text: "cleaning_services"
                        font.family: Shell.iconFontFamily
                        font.pixelSize: tile.textSize + 2
                        color: tile.textColor
                    }
                    Text {
                        objectName: "tableStatus_" + tile.index
                        text: tile.statusText
                        font.pixelSize: tile.textSize
                        color: tile.textColor
                    }
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: tile.tappable
        onClicked: DineinLogic.tapTable(tile.index)
    }
}
