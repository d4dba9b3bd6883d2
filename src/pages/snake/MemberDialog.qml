import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The member dialog: the found member's details, the code or phone input with a keypad, "搜索" and
// "支付".
OverlayBase {
    id: root
    // The member lookup this dialog belongs to.
    readonly property MemberLookup lookup: props.lookup ?? null

    DialogFrame {
        cardName: "memberDialog"
        cardWidth: Math.min(root.width - 22 * Shell.screen.r, 303 * Shell.screen.r)
        cardHeight: Math.min(root.height - 22 * Shell.screen.r, column.implicitHeight + 22 * Shell.screen.r)
        cardRadius: 6.5 * Shell.screen.r
        closeName: "memberDialogClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 11 * Shell.screen.r
            spacing: 6.5 * Shell.screen.r

            Text {
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: "请扫码或输入会员码/手机号"
                font.bold: true
                font.pixelSize: 10 * Shell.screen.r
                color: Shell.theme.text
            }

            BrnRichInfoGrid {
                objectName: "memberPanel"
                Layout.fillWidth: true
                pairs: root.lookup ? root.lookup.memberRows : []
            }

            TextField {
                id: memberInput
                objectName: "memberInput"
                Layout.fillWidth: true
                placeholderText: "会员码或手机号"
                font.pixelSize: 8.5 * Shell.screen.r
                focus: true
                inputMethodHints: Qt.ImhNoPredictiveText
                text: root.lookup ? root.lookup.inputText : ""
                rightPadding: 19.5 * Shell.screen.r
                onTextEdited: Shell.navigator.act(root.entryId, "edited", text)
                Component.onCompleted: forceActiveFocus()

                KitButton {
                    objectName: "memberInputClear"
                    visible: memberInput.text !== ""
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 17.5 * Shell.screen.r
                    height: 17.5 * Shell.screen.r
                    text: "✕"
                    textSize: 8 * Shell.screen.r
                    textColor: Shell.theme.muted
                    onTapped: Shell.navigator.act(root.entryId, "clear")
                }
            }

            NumericKeypad {
                Layout.fillWidth: true
                keyNamePrefix: "memberKey_"
                rowSpacing: 3 * Shell.screen.r
                columnSpacing: 3 * Shell.screen.r
                keyHeight: 21.5 * Shell.screen.r
                keyTextSize: 11 * Shell.screen.r
                onKeyPressed: key => Shell.navigator.act(root.entryId, key === "⌫" ? "backspace" : "key", key)
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6.5 * Shell.screen.r

                Button {
                    objectName: "memberSearch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 24 * Shell.screen.r
                    text: "搜索"
                    onClicked: Shell.navigator.act(root.entryId, "search")
                }

                Button {
                    objectName: "memberPay"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 24 * Shell.screen.r
                    text: root.props.payLabel || "支付"
                    highlighted: true
                    enabled: root.lookup ? root.lookup.memberFound : false
                    onClicked: Shell.navigator.act(root.entryId, "pay")
                }
            }
        }
    }
}
