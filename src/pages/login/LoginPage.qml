import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.lottieqt
import Plattix

// Account and password, or a QR code scanned with WeChat.
Rectangle {
    id: page
    objectName: "loginPage"
    property int routeId: 0
    property var argument
    readonly property real u: Shell.screen.r
    color: Shell.theme.background

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "loginBrandPanel"
            Layout.fillHeight: true
            Layout.preferredWidth: page.width * 0.5
            visible: !Shell.screen.smallScreen
            color: "#005BE0"

            Item {
                objectName: "providerInfo"
                x: 16 * page.u
                y: 16 * page.u
                width: 40 * page.u
                height: 40 * page.u
                Accessible.role: Accessible.Button
                Accessible.name: "Vendaro支付"
                Accessible.onPressAction: LoginLogic.showProviderInfo()

                // The animation draws at its own 200 × 200 size: scaled into the corner.
                LottieAnimation {
                    width: 200
                    height: 200
                    scale: parent.width / 200
                    transformOrigin: Item.TopLeft
                    source: Shell.asset("lottie/login_safe.json")
                    loops: LottieAnimation.Infinite
                    autoPlay: true
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: LoginLogic.showProviderInfo()
                }
            }

            Column {
                anchors.centerIn: parent
                spacing: 10 * page.u

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Plattix"
                    color: "white"
                    font.pixelSize: 40 * page.u
                    font.bold: true
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "助力企业数字化转型，为餐饮商家定制管理方案 "
                    color: "white"
                    font.pixelSize: 10 * page.u
                }
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.fillWidth: true

            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 40 * page.u, 260 * page.u)
                spacing: 8 * page.u

                Text {
                    text: "欢迎使用"
                    color: Shell.theme.text
                    font.pixelSize: 22 * page.u
                    font.weight: Font.DemiBold
                }

                Text {
                    objectName: "versionLine"
                    text: "Plattix v" + LoginState.version
                    color: "#999999"
                    font.pixelSize: 8 * page.u
                }

                Text {
                    Layout.topMargin: 6 * page.u
                    text: "账号"
                    color: Shell.theme.text
                    font.pixelSize: 9 * page.u
                }

                TextField {
                    objectName: "accountInput"
                    Layout.fillWidth: true
                    font.pixelSize: 9 * page.u
                    placeholderText: "请输入账号"
                    leftPadding: 24 * page.u
                    text: LoginState.userName
                    onTextEdited: LoginLogic.setUserName(text)

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6 * page.u
                        text: "person"
                        font.family: Shell.iconFontFamily
                        font.pixelSize: 12 * page.u
                        color: "#999999"
                    }
                }

                Text {
                    text: "密码"
                    color: Shell.theme.text
                    font.pixelSize: 9 * page.u
                }

                TextField {
                    objectName: "passwordInput"
                    Layout.fillWidth: true
                    font.pixelSize: 9 * page.u
                    placeholderText: "请输入密码"
                    leftPadding: 24 * page.u
                    rightPadding: 24 * page.u
                    echoMode: LoginState.passwordHidden ? TextInput.Password : TextInput.Normal
                    text: LoginState.password
                    onTextEdited: LoginLogic.setPassword(text)

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6 * page.u
                        text: "lock"
                        font.family: Shell.iconFontFamily
                        font.pixelSize: 12 * page.u
                        color: "#999999"
                    }

                    ToolButton {
                        objectName: "passwordEye"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: LoginState.passwordHidden ? "visibility_off" : "visibility"
                        font.family: Shell.iconFontFamily
                        font.pixelSize: 12 * page.u
                        Accessible.name: LoginState.passwordHidden ? "显示密码" : "隐藏密码"
                        onClicked: LoginLogic.togglePasswordHidden()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true

                    Rectangle {
                        objectName: "rememberBox"
                        width: 10 * page.u
                        height: 10 * page.u
                        radius: 2
                        border.width: 1.5
                        border.color: LoginState.remember ? "#005BE0" : "#AAAAAA"
                        color: "transparent"
                        Accessible.role: Accessible.CheckBox
                        Accessible.checked: LoginState.remember
                        Accessible.name: "记住密码"
                        Accessible.onPressAction: LoginLogic.toggleRemember()

                        Text {
                            anchors.centerIn: parent
                            visible: LoginState.remember
                            text: "check"
                            font.family: Shell.iconFontFamily
                            font.pixelSize: 9 * page.u
                            color: "#005BE0"
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: LoginLogic.toggleRemember()
                        }
                    }

                    Text {
                        objectName: "rememberLabel"
                        text: "记住密码"
                        color: Shell.theme.text
                        font.pixelSize: 9 * page.u
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        Accessible.onPressAction: LoginLogic.toggleRememberAndStore()

                        MouseArea {
                            anchors.fill: parent
                            onClicked: LoginLogic.toggleRememberAndStore()
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Button {
                        objectName: "forgotPassword"
                        flat: true
                        text: "忘记密码?"
                        font.pixelSize: 9 * page.u
                        onClicked: LoginLogic.showForgotPassword()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 6 * page.u
                    spacing: 8 * page.u

                    Button {
                        objectName: "loginButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 26 * page.u
                        text: "登录"
                        font.pixelSize: 10 * page.u
                        palette.button: Shell.theme.primary
                        palette.buttonText: "white"
                        onClicked: LoginLogic.login()
                    }

                    Button {
                        objectName: "qrLoginButton"
                        Layout.preferredHeight: 26 * page.u
                        text: "扫码登录"
                        icon.width: 0
                        font.pixelSize: 10 * page.u
                        leftPadding: 24 * page.u
                        onClicked: LoginLogic.showQRCode()

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 8 * page.u
                            text: "qr_code_2"
                            font.family: Shell.iconFontFamily
                            font.pixelSize: 12 * page.u
                            color: "#222222"
                        }
                    }
                }
            }
        }
    }
}
