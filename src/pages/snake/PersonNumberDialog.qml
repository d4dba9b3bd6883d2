import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// "修改用餐人数": tiles 1–12, a stepper, "确定".
OverlayBase {
    id: root

    Rectangle {
        objectName: "personNumberDialog"
        anchors.centerIn: parent
        width: 360
        height: column.implicitHeight + 32
        radius: 10
        color: Shell.theme.card

        MouseArea {
            anchors.fill: parent
        }

        KitButton {
            objectName: "personNumberClose"
            anchors.right: parent.right
            anchors.top: parent.top
            width: 40
            height: 40
            text: "✕"
            onTapped: Shell.navigator.act(root.entryId, "close")
        }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            Text {
                text: root.props.title || ""
                font.bold: true
                font.pixelSize: 17
                color: Shell.theme.text
            }

            GridLayout {
                columns: 4
                rowSpacing: 8
                columnSpacing: 8

                Repeater {
                    model: 12
                    delegate: Rectangle {
                        required property int index
                        readonly property int number: index + 1
                        readonly property bool selected: number === DineinState.personNum
                        objectName: "person_" + number
                        Layout.preferredWidth: 72
                        Layout.preferredHeight: 40
                        radius: 6
                        color: selected ? Shell.theme.primary : "#F2F3F5"
                        Accessible.role: Accessible.Button
                        Accessible.name: number + "人"
                        Accessible.onPressAction: Shell.navigator.act(root.entryId, "choose", number)

                        Text {
                            anchors.centerIn: parent
                            text: parent.number
                            font.pixelSize: 16
                            color: parent.selected ? "white" : "black"
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: Shell.navigator.act(root.entryId, "choose", parent.number)
                        }
                    }
                }
            }

            RowLayout {
                Text {
                    text: "用餐人数"
                    font.pixelSize: 15
                    color: Shell.theme.text
                }
                Item {
                    Layout.fillWidth: true
                }
                SpinBox {
                    objectName: "personStepper"
                    from: 1
                    to: 99
                    value: DineinState.personNum
                    onValueModified: Shell.navigator.act(root.entryId, "choose", value)
                }
            }

            Button {
                objectName: "personConfirm"
                Layout.fillWidth: true
                text: "确定"
                highlighted: true
                onClicked: Shell.navigator.act(root.entryId, "confirm")
            }
        }
    }
}
