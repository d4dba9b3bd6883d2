import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.lottieqt
import Plattix

// The scan payment's popup: the code input (a hand scanner types into it), the camera, the amount;
// after the payment the success view. It is left through its bottom button only.
OverlayBase {
    id: root
    // The payment flow this popup belongs to (the counter's or the checkout's).
    readonly property PaymentFlow payment: props.payment ?? null
    readonly property bool paid: payment ? payment.paySucceeded : false
    // "支付中" / "等待用户支付": shown here in place of the input, with its "取消" when it has one.
    readonly property string status: payment ? payment.statusText : ""

    DialogFrame {
        cardName: "payPopup"
        cardWidth: Math.min(root.width - 22 * Shell.screen.r, 227.5 * Shell.screen.r)
        cardHeight: Math.min(root.height - 22 * Shell.screen.r, column.implicitHeight + 22 * Shell.screen.r)
        cardRadius: 6.5 * Shell.screen.r
        closeName: "payPopupClose"
        closeColor: Shell.theme.faint
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 11 * Shell.screen.r
            spacing: 5.5 * Shell.screen.r

            Text {
                objectName: "payPopupTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                text: root.paid ? "支付成功" : "请出示付款码"
                font.bold: true
                font.pixelSize: 11 * Shell.screen.r
                color: Shell.theme.text
            }

            Text {
                objectName: "payPopupSubtitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                text: !root.payment || root.payment.merOrderNo === "" ? "正在生成" : "订单号：" + root.payment.merOrderNo
                font.pixelSize: 7.5 * Shell.screen.r
                color: Shell.theme.muted
            }

            // Made when the payment succeeds, so that it plays from its start then.
            Loader {
                objectName: "paySuccessAnimation"
                active: root.paid
                visible: root.paid
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 65 * Shell.screen.r
                Layout.preferredHeight: 65 * Shell.screen.r
                // The loader sizes its item: the animation keeps its own 200 × 200 inside, scaled.
                sourceComponent: Item {
                    LottieAnimation {
                        width: 200
                        height: 200
                        scale: 65 * Shell.screen.r / 200
                        transformOrigin: Item.TopLeft
                        source: Shell.asset("lottie/success.json")
                        autoPlay: true
                    }
                }
            }

            Text {
                objectName: "payPopupAmount"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                text: "￥" + (root.payment ? root.payment.orderAmt : "")
                font.bold: true
                font.pixelSize: 16 * Shell.screen.r
                color: Shell.theme.danger
            }

            RowLayout {
                visible: !root.paid && root.status === ""
                Layout.fillWidth: true
                spacing: 4.5 * Shell.screen.r

                TextField {
                    id: codeInput
                    objectName: "payCodeInput"
                    Layout.fillWidth: true
                    placeholderText: "扫描用户付款码"
                    font.pixelSize: 8.5 * Shell.screen.r
                    focus: true
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    // No keystrokes while this order's payment is under way.
                    readOnly: root.payment ? root.payment.codeLocked : false
                    text: root.payment ? root.payment.inputText : ""
                    rightPadding: 19.5 * Shell.screen.r
                    onTextEdited: Shell.navigator.act(root.entryId, "edited", text)
                    Component.onCompleted: forceActiveFocus()

                    KitButton {
                        objectName: "payCodeClear"
                        visible: codeInput.text !== ""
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

                Button {
                    objectName: "payCamera"
                    text: "摄像头扫"
                    icon.name: "camera"
                    onClicked: Shell.navigator.act(root.entryId, "camera")
                }
            }

            // The payment under way: what it waits for, and the way to stop waiting on screen.
            ColumnLayout {
                objectName: "payStatus"
                visible: !root.paid && root.status !== ""
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 65 * Shell.screen.r + 17 * Shell.screen.r
                spacing: 5.5 * Shell.screen.r

                Text {
                    objectName: "payStatusSpinner"
                    Layout.alignment: Qt.AlignHCenter
                    text: "autorenew"
                    font.family: Shell.iconFontFamily
                    font.pixelSize: 24 * Shell.screen.r
                    color: Shell.theme.primary

                    RotationAnimator on rotation {
                        from: 0
                        to: 360
                        duration: 900
                        loops: Animation.Infinite
                        running: parent.visible
                    }
                }

                Text {
                    objectName: "payStatusText"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.alignment: Qt.AlignHCenter
                    text: root.status
                    font.pixelSize: 9 * Shell.screen.r
                    color: Shell.theme.text
                }

                Button {
                    objectName: "payStatusCancel"
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.payment ? root.payment.cancelEntry !== 0 : false
                    text: "取消等待"
                    font.pixelSize: 7.5 * Shell.screen.r
                    onClicked: Shell.navigator.act(root.payment.cancelEntry, "cancel")
                }
            }

            Item {
                visible: !root.paid && root.status === ""
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 65 * Shell.screen.r
                Layout.preferredHeight: 65 * Shell.screen.r

                LottieAnimation {
                    width: 200
                    height: 200
                    scale: 65 * Shell.screen.r / 200
                    transformOrigin: Item.TopLeft
                    source: Shell.asset("lottie/scan.json")
                    loops: LottieAnimation.Infinite
                    autoPlay: true
                }
            }

            Button {
                objectName: "payPopupLeave"
                Layout.fillWidth: true
                Layout.preferredHeight: 24 * Shell.screen.r
                text: root.paid ? "继续点单" : "取消支付"
                highlighted: root.paid
                onClicked: Shell.navigator.act(root.entryId, "leave")
            }
        }
    }
}
