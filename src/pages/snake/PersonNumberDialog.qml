import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// "修改用餐人数": tiles 1–12, a stepper, "确定".
OverlayBase {
    id: root

    DialogFrame {
        cardName: "personNumberDialog"
        cardWidth: 195 * Shell.screen.r
        cardHeight: column.implicitHeight + 17 * Shell.screen.r
        closeName: "personNumberClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 8.5 * Shell.screen.r
            spacing: 6.5 * Shell.screen.r

            Text {
                text: root.props.title || ""
                font.bold: true
                font.pixelSize: 9 * Shell.screen.r
                color: Shell.theme.text
            }

            DinersGrid {
                namePrefix: "person_"
                tileCount: root.props.diners?.tiles ?? 12
                unit: "人"
                selected: DineinState.personNum
                tileWidth: 39 * Shell.screen.r
                tileHeight: 21.5 * Shell.screen.r
                textSize: 8.5 * Shell.screen.r
                rowSpacing: 4.5 * Shell.screen.r
                columnSpacing: 4.5 * Shell.screen.r
                onChosen: number => Shell.navigator.act(root.entryId, "choose", number)
            }

            RowLayout {
                Text {
                    text: "用餐人数"
                    font.pixelSize: 8 * Shell.screen.r
                    color: Shell.theme.text
                }
                Item {
                    Layout.fillWidth: true
                }
                SpinBox {
                    objectName: "personStepper"
                    from: root.props.diners?.lowest ?? 1
                    to: root.props.diners?.highest ?? 99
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
