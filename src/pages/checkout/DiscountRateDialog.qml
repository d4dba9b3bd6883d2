import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// "选择折扣": what the order costs at the current choice, and one button per rate.
OverlayBase {
    id: root
    readonly property real u: Shell.screen.r

    DialogFrame {
        cardName: "discountRateDialog"
        cardWidth: Math.max(320, 190 * root.u)
        cardHeight: column.implicitHeight + 17 * root.u
        closeName: "discountRateClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 8.5 * root.u
            spacing: 5 * root.u

            Text {
                text: root.props.title || ""
                font.bold: true
                font.pixelSize: Math.max(15, 9 * root.u)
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
                        font.pixelSize: Math.max(13, 7.5 * root.u)
                        color: Shell.theme.secondaryText
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "rateRow_" + index
                        text: modelData.value
                        font.pixelSize: Math.max(13, 7.5 * root.u)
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
