import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.lottieqt
import Plattix

// The scan payment's popup: the code input (a hand scanner types into it), the camera, the amount;
// after the payment the success view. It is left through its bottom button only.
OverlayBase {
    id: root
    readonly property bool paid: SnakeState.paySucceeded

    Rectangle {
        objectName: "payPopup"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        height: Math.min(parent.height - 40, column.implicitHeight + 40)
        radius: 12
        color: Shell.theme.card

        MouseArea {
            anchors.fill: parent
        }

        KitButton {
            objectName: "payPopupClose"
            anchors.right: parent.right
            anchors.top: parent.top
            width: 40
            height: 40
            text: "✕"
            textColor: "#C9CDD4"
            onTapped: Shell.navigator.act(root.entryId, "close")
        }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 20
            spacing: 10

            Text {
                objectName: "payPopupTitle"
                Layout.alignment: Qt.AlignHCenter
                text: root.paid ? "支付成功" : "请出示付款码"
                font.bold: true
                font.pixelSize: 20
                color: Shell.theme.text
            }

            Text {
                objectName: "payPopupSubtitle"
                Layout.alignment: Qt.AlignHCenter
                text: SnakeState.merOrderNo === "" ? "正在生成" : "订单号：" + SnakeState.merOrderNo
                font.pixelSize: 14
                color: "#86909C"
            }

            // Made when the payment succeeds, so that it plays from its start then.
            Loader {
                objectName: "paySuccessAnimation"
                active: root.paid
                visible: root.paid
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 120
                Layout.preferredHeight: 120
                sourceComponent: LottieAnimation {
                    width: 200
                    height: 200
                    scale: 120 / 200
                    transformOrigin: Item.TopLeft
                    source: Shell.asset("lottie/success.json")
                    autoPlay: true
                }
            }

            Text {
                objectName: "payPopupAmount"
                Layout.alignment: Qt.AlignHCenter
                text: "￥" + SnakeState.orderAmt
                font.bold: true
                font.pixelSize: 30
                color: "#F53F3F"
            }

            RowLayout {
                visible: !root.paid
                Layout.fillWidth: true
                spacing: 8

                TextField {
                    id: codeInput
                    objectName: "payCodeInput"
                    Layout.fillWidth: true
                    placeholderText: "扫描用户付款码"
                    font.pixelSize: 16
                    focus: true
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    text: SnakeLogic.inputText
                    rightPadding: 36
                    onTextEdited: Shell.navigator.act(root.entryId, "edited", text)
                    Component.onCompleted: forceActiveFocus()

                    KitButton {
                        objectName: "payCodeClear"
                        visible: codeInput.text !== ""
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

                Button {
                    objectName: "payCamera"
                    text: "摄像头扫"
                    icon.name: "camera"
                    onClicked: Shell.navigator.act(root.entryId, "camera")
                }
            }

            Item {
                visible: !root.paid
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 120
                Layout.preferredHeight: 120

                LottieAnimation {
                    width: 200
                    height: 200
                    scale: 120 / 200
                    transformOrigin: Item.TopLeft
                    source: Shell.asset("lottie/scan.json")
                    loops: LottieAnimation.Infinite
                    autoPlay: true
                }
            }

            Button {
                objectName: "payPopupLeave"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                text: root.paid ? "继续点单" : "取消支付"
                highlighted: root.paid
                onClicked: Shell.navigator.act(root.entryId, "leave")
            }
        }
    }
}
