import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// One cart line: placed tag and name, variant and choices, price, and the stepper of an open line.
Rectangle {
    id: line
    required property cartRow modelData
    required property int index
    objectName: "cartLine_" + index
    height: content.implicitHeight + 6.5 * Shell.screen.r
    radius: 3 * Shell.screen.r
    color: Shell.theme.chip

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 3 * Shell.screen.r

        Column {
            Layout.fillWidth: true
            spacing: 1 * Shell.screen.r

            Row {
                spacing: 2 * Shell.screen.r

                Rectangle {
                    visible: line.modelData.placed
                    width: placedText.implicitWidth + 4.5 * Shell.screen.r
                    height: placedText.implicitHeight + 1 * Shell.screen.r
                    radius: 1.5 * Shell.screen.r
                    color: Shell.theme.primarySoft

                    Text {
                        id: placedText
                        anchors.centerIn: parent
                        text: "已落单"
                        font.pixelSize: 6 * Shell.screen.r
                        color: Shell.theme.primary
                    }
                }

                Text {
                    text: line.modelData.name
                    font.bold: true
                    font.pixelSize: 7.5 * Shell.screen.r
                    color: Shell.theme.text
                }
            }

            Text {
                text: line.modelData.sku
                font.pixelSize: 6.5 * Shell.screen.r
                color: Shell.theme.secondaryText
            }

            Text {
                visible: text !== ""
                text: line.modelData.attrs
                font.pixelSize: 6.5 * Shell.screen.r
                color: Shell.theme.muted
            }

            Row {
                spacing: 3 * Shell.screen.r

                Text {
                    text: "￥" + line.modelData.price
                    font.pixelSize: 7.5 * Shell.screen.r
                    color: Shell.theme.danger
                }

                Text {
                    visible: SnakeState.memberPriceOn
                    text: "￥" + line.modelData.orgPrice
                    font.pixelSize: 6.5 * Shell.screen.r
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
