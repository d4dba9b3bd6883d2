import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// Opening a free table: the number of diners (tiles 1–15, a stepper), "禁用餐桌" and "开台并点单".
OverlayBase {
    id: root

    DialogFrame {
        cardName: "openTableDialog"
        cardWidth: Shell.screen.dialogWidthL
        cardHeight: column.implicitHeight + 17 * Shell.screen.r
        closeName: "openTableClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 8.5 * Shell.screen.r
            spacing: 6.5 * Shell.screen.r

            Text {
                objectName: "openTableTitle"
                text: root.props.title || ""
                font.bold: true
                font.pixelSize: Shell.screen.textDialogTitle
                color: Shell.theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            DinersGrid {
                Layout.fillWidth: true
                columns: 5
                namePrefix: "openTablePerson_"
                tileCount: root.props.diners?.tiles ?? 15
                selected: DineinState.personNum
                tileHeight: Shell.screen.dinerTileHeight
                textSize: Shell.screen.textDialogLabel
                onChosen: number => Shell.navigator.act(root.entryId, "choose", number)
            }

            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: "  用餐人数"
                    font.pixelSize: Shell.screen.textDialogLabel
                    color: Shell.theme.text
                }
                Item {
                    Layout.fillWidth: true
                }
                SpinBox {
                    objectName: "openTableStepper"
                    editable: true
                    from: root.props.diners?.lowest ?? 0
                    to: root.props.diners?.highest ?? 1000000
                    value: DineinState.personNum
                    Accessible.name: "用餐人数"
                    onValueModified: Shell.navigator.act(root.entryId, "stepper", value)
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6.5 * Shell.screen.r

                Button {
                    objectName: "deactivateTable"
                    Layout.fillWidth: true
                    text: "禁用餐桌"
                    onClicked: Shell.navigator.act(root.entryId, "deactivate")
                }
                Button {
                    objectName: "openTableConfirm"
                    Layout.fillWidth: true
                    text: "开台并点单"
                    highlighted: true
                    onClicked: Shell.navigator.act(root.entryId, "open")
                }
            }
        }
    }
}
