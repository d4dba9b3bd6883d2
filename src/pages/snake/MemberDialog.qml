import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The member dialog: the found member's details, the code or phone input with a keypad, "搜索" and
// "支付".
OverlayBase {
    id: root

    Rectangle {
        objectName: "memberDialog"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 560)
        height: Math.min(parent.height - 40, column.implicitHeight + 40)
        radius: 12
        color: Shell.theme.card

        MouseArea {
            anchors.fill: parent
        }

        KitButton {
            objectName: "memberDialogClose"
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
            anchors.margins: 20
            spacing: 12

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "请扫码或输入会员码/手机号"
                font.bold: true
                font.pixelSize: 18
                color: Shell.theme.text
            }

            BrnRichInfoGrid {
                objectName: "memberPanel"
                Layout.fillWidth: true
                pairs: SnakeLogic.memberRows
            }

            TextField {
                id: memberInput
                objectName: "memberInput"
                Layout.fillWidth: true
                placeholderText: "会员码或手机号"
                font.pixelSize: 16
                focus: true
                inputMethodHints: Qt.ImhNoPredictiveText
                text: SnakeLogic.inputText
                rightPadding: 36
                onTextEdited: Shell.navigator.act(root.entryId, "edited", text)
                Component.onCompleted: forceActiveFocus()

                KitButton {
                    objectName: "memberInputClear"
                    visible: memberInput.text !== ""
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    text: "✕"
                    textSize: 14
                    textColor: "#86909C"
                    onTapped: Shell.navigator.act(root.entryId, "clear")
                }
            }

            NumericKeypad {
                Layout.fillWidth: true
                keyNamePrefix: "memberKey_"
                keyHeight: 40
                onKeyPressed: key => Shell.navigator.act(root.entryId, key === "⌫" ? "backspace" : "key", key)
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Button {
                    objectName: "memberSearch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    text: "搜索"
                    onClicked: Shell.navigator.act(root.entryId, "search")
                }

                Button {
                    objectName: "memberPay"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    text: root.props.payLabel || "支付"
                    highlighted: true
                    enabled: SnakeLogic.memberFound
                    onClicked: Shell.navigator.act(root.entryId, "pay")
                }
            }
        }
    }
}
