import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// One dish given back: its share of what was paid, how it is worked out, and "确认退款".
OverlayBase {
    id: root
    readonly property int textSize: Shell.screen.textDialogBody

    DialogFrame {
        cardName: "refundDishDialog"
        cardWidth: Math.min(root.width - 24, Shell.screen.dialogWidthXl)
        cardHeight: column.implicitHeight + 30
        closeName: "refundDishClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 14
            spacing: 12

            Text {
                objectName: "refundDishTitle"
                Layout.fillWidth: true
                Layout.rightMargin: 20
                text: root.props.title || ""
                font.bold: true
                font.pixelSize: root.textSize + 1
                color: Shell.theme.text
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                objectName: "refundDishAmount"
                Layout.alignment: Qt.AlignHCenter
                text: (root.props.amount || "") + " 元"
                font.bold: true
                font.pixelSize: root.textSize + 12
                color: Shell.theme.statusDanger
                Accessible.role: Accessible.StaticText
                Accessible.name: "退款金额 " + text
            }

            TexFormulaItem {
                objectName: "refundDishFormula"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                source: root.props.formula || ""
                pixelSize: root.textSize
                color: Shell.theme.text
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    text: "输入退款金额"
                    font.pixelSize: root.textSize
                    color: Shell.theme.text
                }
                TextField {
                    objectName: "refundDishField"
                    Layout.fillWidth: true
                    readOnly: true
                    text: root.props.amount || ""
                    font.pixelSize: root.textSize
                    Accessible.name: "输入退款金额 " + text
                }
            }

            Button {
                objectName: "refundDishConfirm"
                Layout.fillWidth: true
                text: "确认退款"
                highlighted: true
                font.pixelSize: root.textSize
                onClicked: Shell.navigator.act(root.entryId, "confirm")
            }
        }
    }
}
