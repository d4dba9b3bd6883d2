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
    readonly property QtObject payment: props.payment ?? null
    readonly property bool paid: payment ? payment.paySucceeded : false
    // "支付中" / "等待用户支付": shown here in place of the input, with its "取消" when it has one.
    readonly property string status: payment ? payment.statusText : ""
    readonly property real u: Shell.screen.r

    DialogFrame {
        cardName: "payPopup"
        cardWidth: Math.min(root.width - 22 * root.u, 227.5 * root.u)
        cardHeight: Math.min(root.height - 22 * root.u, column.implicitHeight + 22 * root.u)
        cardRadius: 6.5 * root.u
        closeName: "payPopupClose"
        closeColor: Shell.theme.faint
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 11 * root.u
            spacing: 5.5 * root.u

            Text {
                objectName: "payPopupTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                text: root.paid ? "支付成功" : "请出示付款码"
                font.bold: true
                font.pixelSize: 11 * root.u
                color: Shell.theme.text
            }

            Text {
                objectName: "payPopupSubtitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                text: !root.payment || root.payment.merOrderNo === "" ? "正在生成" : "订单号：" + root.payment.merOrderNo
                font.pixelSize: 7.5 * root.u
                color: Shell.theme.muted
            }

            // Made when the payment succeeds, so that it plays from its start then.
            Loader {
                objectName: "paySuccessAnimation"
                active: root.paid
                visible: root.paid
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 65 * root.u
                Layout.preferredHeight: 65 * root.u
                // The loader sizes its item: the animation keeps its own 200 × 200 inside, scaled.
                sourceComponent: Item {
                    LottieAnimation {
                        width: 200
                        height: 200
                        scale: 65 * root.u / 200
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
                font.pixelSize: 16 * root.u
                color: Shell.theme.danger
            }

            RowLayout {
                visible: !root.paid && root.status === ""
                Layout.fillWidth: true
                spacing: 4.5 * root.u

                TextField {
                    id: codeInput
                    objectName: "payCodeInput"
                    Layout.fillWidth: true
                    placeholderText: "扫描用户付款码"
                    font.pixelSize: 8.5 * root.u
                    focus: true
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    // No keystrokes while this order's payment is under way.
                    readOnly: root.payment ? root.payment.codeLocked : false
                    text: root.payment ? root.payment.inputText : ""
                    rightPadding: 19.5 * root.u
                    onTextEdited: Shell.navigator.act(root.entryId, "edited", text)
                    Component.onCompleted: forceActiveFocus()

                    KitButton {
                        objectName: "payCodeClear"
                        visible: codeInput.text !== ""
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 17.5 * root.u
                        height: 17.5 * root.u
                        text: "✕"
                        textSize: 8 * root.u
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
                Layout.preferredHeight: 65 * root.u + 17 * root.u
                spacing: 5.5 * root.u

                Text {
                    objectName: "payStatusSpinner"
                    Layout.alignment: Qt.AlignHCenter
                    text: "autorenew"
                    font.family: Shell.iconFontFamily
                    font.pixelSize: 24 * root.u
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
                    font.pixelSize: 9 * root.u
                    color: Shell.theme.text
                }

                Button {
                    objectName: "payStatusCancel"
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.payment ? root.payment.cancelEntry !== 0 : false
                    text: "取消等待"
                    font.pixelSize: 7.5 * root.u
                    onClicked: Shell.navigator.act(root.payment.cancelEntry, "cancel")
                }
            }

            Item {
                visible: !root.paid && root.status === ""
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 65 * root.u
                Layout.preferredHeight: 65 * root.u

                LottieAnimation {
                    width: 200
                    height: 200
                    scale: 65 * root.u / 200
                    transformOrigin: Item.TopLeft
                    source: Shell.asset("lottie/scan.json")
                    loops: LottieAnimation.Infinite
                    autoPlay: true
                }
            }

            Button {
                objectName: "payPopupLeave"
                Layout.fillWidth: true
                Layout.preferredHeight: 24 * root.u
                text: root.paid ? "继续点单" : "取消支付"
                highlighted: root.paid
                onClicked: Shell.navigator.act(root.entryId, "leave")
            }
        }
    }
}
