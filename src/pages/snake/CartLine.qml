import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// One cart line: placed tag and name, variant and choices, price, and the stepper of an open line.
Rectangle {
    id: line
    required property var modelData
    required property int index
    objectName: "cartLine_" + index
    height: content.implicitHeight + 12
    radius: 6
    color: "#F7F8FA"

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 6

        Column {
            Layout.fillWidth: true
            spacing: 2

            Row {
                spacing: 4

                Rectangle {
                    visible: line.modelData.placed
                    width: placedText.implicitWidth + 8
                    height: placedText.implicitHeight + 2
                    radius: 3
                    color: "#E8F3FF"

                    Text {
                        id: placedText
                        anchors.centerIn: parent
                        text: "已落单"
                        font.pixelSize: 11
                        color: Shell.theme.primary
                    }
                }

                Text {
                    text: line.modelData.name
                    font.bold: true
                    font.pixelSize: 14
                    color: "#1D2129"
                }
            }

            Text {
                text: line.modelData.sku
                font.pixelSize: 12
                color: "#4E5969"
            }

            Text {
                visible: text !== ""
                text: line.modelData.attrs
                font.pixelSize: 12
                color: "#86909C"
            }

            Row {
                spacing: 6

                Text {
                    text: "￥" + line.modelData.price
                    font.pixelSize: 14
                    color: "#F53F3F"
                }

                Text {
                    visible: SnakeState.memberPriceOn
                    text: "￥" + line.modelData.orgPrice
                    font.pixelSize: 12
                    font.strikeout: true
                    color: "#86909C"
                }
            }
        }

        SpinBox {
            objectName: "stepper_" + line.index
            visible: !line.modelData.placed
            from: 0
            to: 999
            value: line.modelData.quantity
            Accessible.name: "数量 " + value
            onValueModified: SnakeLogic.changeShownQuantity(line.index, value)
        }
    }
}
