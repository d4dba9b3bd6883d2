import QtQuick
import QtQuick.Controls
import Plattix

OverlayBase {
    id: root
    readonly property var actions: props.actions || []
    readonly property int actionCount: actions.length

    Rectangle {
        id: box
        objectName: "brnDialog"
        anchors.centerIn: parent
        width: KitStyle.dialogWidth
        height: body.height + buttons.height
        radius: KitStyle.dialogRadius
        color: Shell.theme.kitSurface
        clip: true

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: body
            width: parent.width
            topPadding: 28
            bottomPadding: 28
            spacing: 12

            Text {
                objectName: "dialogTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 42
                width: parent.width - 84
                visible: text !== ""
                text: root.props.title || ""
                font.pixelSize: KitStyle.titleSize
                font.weight: Font.DemiBold
                color: Shell.theme.kitText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }

            Text {
                objectName: "dialogMessage"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 20
                width: parent.width - 40
                text: root.props.message || ""
                font.pixelSize: KitStyle.contentSize
                color: Shell.theme.kitContent
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            TextField {
                objectName: "dialogInput"
                x: 20
                width: parent.width - 40
                visible: root.props.input === true
                focus: root.props.input === true
                placeholderText: root.props.inputHint || ""
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: root.props.inputHint || ""
                // The properties may arrive after the item is made.
                onVisibleChanged: if (visible) forceActiveFocus()
                Component.onCompleted: if (visible) forceActiveFocus()
                onTextEdited: Shell.navigator.act(root.entryId, "input", text)
            }

            SpinBox {
                objectName: "dialogStepper"
                x: (parent.width - width) / 2
                visible: root.props.stepper === true
                editable: true
                from: root.props.stepperFrom ?? 0
                to: root.props.stepperTo ?? 0
                value: root.props.stepperValue ?? 0
                Accessible.name: root.props.message || ""
                onValueModified: Shell.navigator.act(root.entryId, "stepper", value)
            }

            // Rows of a record list: a title, a note and a red amount each; they scroll past a few.
            ListView {
                objectName: "dialogRows"
                readonly property var rows: root.props.rows || []
                x: 16
                width: parent.width - 32
                height: Math.min(rows.length, 5) * 44
                visible: rows.length > 0
                clip: true
                model: rows
                delegate: Item {
                    id: rowItem
                    required property int index
                    required property var modelData
                    objectName: "dialogRow_" + index
                    width: ListView.view.width
                    height: 44
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.title + " " + modelData.note + " " + modelData.amount
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            text: rowItem.modelData.title
                            font.pixelSize: KitStyle.contentSize
                            color: Shell.theme.kitContent
                        }
                        Text {
                            text: rowItem.modelData.note
                            font.pixelSize: KitStyle.contentSize - 2
                            color: Shell.theme.kitContent
                            opacity: 0.7
                        }
                    }
                    Text {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: rowItem.modelData.amount
                        font.pixelSize: KitStyle.contentSize
                        color: Shell.theme.statusDanger
                    }
                }
            }
        }

        Item {
            id: buttons
            anchors.top: body.bottom
            width: parent.width
            height: root.actionCount === 0 ? 0 : 1 + (root.actionCount <= 2 ? KitStyle.actionsHeight
                                                                          : 3 * (KitStyle.actionsHeight + 1))
            visible: root.actionCount > 0

            Rectangle {
                width: parent.width
                height: 1
                color: Shell.theme.kitDivider
            }

            Row {
                y: 1
                visible: root.actionCount <= 2

                Repeater {
                    model: root.actionCount <= 2 ? root.actions : []
                    delegate: Row {
                        required property int index
                        required property string modelData

                        Rectangle {
                            visible: index > 0
                            width: 1
                            height: KitStyle.actionsHeight
                            color: Shell.theme.kitDivider
                        }

                        KitButton {
                            objectName: "dialogAction_" + index
                            width: (box.width - (root.actionCount - 1)) / root.actionCount
                            height: KitStyle.actionsHeight
                            text: modelData
                            textSize: KitStyle.actionSize
                            textColor: root.actionCount === 2 && index === 0 ? Shell.theme.kitText
                                                                            : Shell.theme.kitAction
                            onTapped: Shell.navigator.act(root.entryId, "action", index)
                        }
                    }
                }
            }

            ListView {
                y: 1
                width: parent.width
                height: parent.height - 1
                visible: root.actionCount >= 3
                interactive: root.actionCount >= 4
                clip: true
                model: root.actionCount >= 3 ? root.actions : []
                delegate: Column {
                    required property int index
                    required property string modelData

                    Rectangle {
                        visible: index > 0
                        width: box.width
                        height: 1
                        color: Shell.theme.kitDivider
                    }

                    KitButton {
                        objectName: "dialogAction_" + index
                        width: box.width
                        height: KitStyle.actionsHeight
                        text: modelData
                        textSize: KitStyle.actionSize
                        textColor: Shell.theme.kitAction
                        onTapped: Shell.navigator.act(root.entryId, "action", index)
                    }
                }
            }
        }
    }
}
