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
    readonly property real u: Shell.screen.r
    height: content.implicitHeight + 6.5 * u
    radius: 3 * u
    color: Shell.theme.chip

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 3 * line.u

        Column {
            Layout.fillWidth: true
            spacing: 1 * line.u

            Row {
                spacing: 2 * line.u

                Rectangle {
                    visible: line.modelData.placed
                    width: placedText.implicitWidth + 4.5 * line.u
                    height: placedText.implicitHeight + 1 * line.u
                    radius: 1.5 * line.u
                    color: Shell.theme.primarySoft

                    Text {
                        id: placedText
                        anchors.centerIn: parent
                        text: "已落单"
                        font.pixelSize: 6 * line.u
                        color: Shell.theme.primary
                    }
                }

                Text {
                    text: line.modelData.name
                    font.bold: true
                    font.pixelSize: 7.5 * line.u
                    color: Shell.theme.text
                }
            }

            Text {
                text: line.modelData.sku
                font.pixelSize: 6.5 * line.u
                color: Shell.theme.secondaryText
            }

            Text {
                visible: text !== ""
                text: line.modelData.attrs
                font.pixelSize: 6.5 * line.u
                color: Shell.theme.muted
            }

            Row {
                spacing: 3 * line.u

                Text {
                    text: "￥" + line.modelData.price
                    font.pixelSize: 7.5 * line.u
                    color: Shell.theme.danger
                }

                Text {
                    visible: SnakeState.memberPriceOn
                    text: "￥" + line.modelData.orgPrice
                    font.pixelSize: 6.5 * line.u
                    font.strikeout: true
                    color: Shell.theme.muted
                }
            }
        }

        SpinBox {
            objectName: "stepper_" + line.index
            visible: !line.modelData.placed
            enabled: !SnakeLogic.pay.busy
            from: 0
            to: 999
            value: line.modelData.quantity
            Accessible.name: "数量 " + value
            onValueModified: SnakeLogic.changeShownQuantity(line.index, value)
        }
    }
}
