import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// "选择折扣": what the order costs at the current choice, and one button per rate.
OverlayBase {
    id: root

    DialogFrame {
        cardName: "discountRateDialog"
        cardWidth: Shell.screen.dialogWidthXs
        cardHeight: column.implicitHeight + 17 * Shell.screen.r
        closeName: "discountRateClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 8.5 * Shell.screen.r
            spacing: 5 * Shell.screen.r

            Text {
                text: root.props.title || ""
                font.bold: true
                font.pixelSize: Shell.screen.textDialogTitle
                color: Shell.theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Repeater {
                model: root.props.rows || []
                RowLayout {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.label + " " + modelData.value
                    Text {
                        text: modelData.label
                        font.pixelSize: Shell.screen.textDialogRow
                        color: Shell.theme.secondaryText
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "rateRow_" + index
                        text: modelData.value
                        font.pixelSize: Shell.screen.textDialogRow
                        color: Shell.theme.text
                    }
                }
            }

            Repeater {
                model: root.props.rates || []
                Button {
                    required property string modelData
                    required property int index
                    objectName: "rate_" + index
                    Layout.fillWidth: true
                    text: modelData
                    onClicked: Shell.navigator.act(root.entryId, "rate", index)
                }
            }
        }
    }
}
