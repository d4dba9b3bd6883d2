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
    color: Shell.theme.background

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "loginBrandPanel"
            Layout.fillHeight: true
            Layout.preferredWidth: page.width * 0.5
            visible: !Shell.screen.smallScreen
            color: Shell.theme.loginBrand

            Item {
                objectName: "providerInfo"
                x: 16 * Shell.screen.r
                y: 16 * Shell.screen.r
                width: 40 * Shell.screen.r
                height: 40 * Shell.screen.r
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
                spacing: 10 * Shell.screen.r

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Plattix"
                    color: Shell.theme.textOnPrimary
                    font.pixelSize: 40 * Shell.screen.r
                    font.bold: true
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "助力企业数字化转型，为餐饮商家定制管理方案 "
                    color: Shell.theme.textOnPrimary
                    font.pixelSize: 10 * Shell.screen.r
                }
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.fillWidth: true

            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 40 * Shell.screen.r, 260 * Shell.screen.r)
                spacing: 8 * Shell.screen.r

                Text {
                    text: "欢迎使用"
                    color: Shell.theme.text
                    font.pixelSize: 22 * Shell.screen.r
                    font.weight: Font.DemiBold
                }

                Text {
                    objectName: "versionLine"
                    text: "Plattix v" + LoginState.version
                    color: Shell.theme.hint
                    font.pixelSize: 8 * Shell.screen.r
                }

                Text {
                    Layout.topMargin: 6 * Shell.screen.r
                    text: "账号"
                    color: Shell.theme.text
                    font.pixelSize: 9 * Shell.screen.r
                }

                TextField {
                    objectName: "accountInput"
                    Layout.fillWidth: true
                    font.pixelSize: 9 * Shell.screen.r
                    placeholderText: "请输入账号"
                    leftPadding: 24 * Shell.screen.r
                    text: LoginState.userName
                    onTextEdited: LoginLogic.setUserName(text)

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6 * Shell.screen.r
                        text: "person"
                        font.family: Shell.iconFontFamily
                        font.pixelSize: 12 * Shell.screen.r
                        color: Shell.theme.hint
                    }
                }

                Text {
                    text: "密码"
                    color: Shell.theme.text
                    font.pixelSize: 9 * Shell.screen.r
                }

                TextField {
                    objectName: "passwordInput"
                    Layout.fillWidth: true
                    font.pixelSize: 9 * Shell.screen.r
                    placeholderText: "请输入密码"
                    leftPadding: 24 * Shell.screen.r
                    rightPadding: 24 * Shell.screen.r
                    echoMode: LoginState.passwordHidden ? TextInput.Password : TextInput.Normal
                    text: LoginState.password
                    onTextEdited: LoginLogic.setPassword(text)

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6 * Shell.screen.r
                        text: "lock"
                        font.family: Shell.iconFontFamily
                        font.pixelSize: 12 * Shell.screen.r
                        color: Shell.theme.hint
                    }

                    ToolButton {
                        objectName: "passwordEye"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: LoginState.passwordHidden ? "visibility_off" : "visibility"
                        font.family: Shell.iconFontFamily
                        font.pixelSize: 12 * Shell.screen.r
                        Accessible.name: LoginState.passwordHidden ? "显示密码" : "隐藏密码"
                        onClicked: LoginLogic.togglePasswordHidden()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true

                    Rectangle {
                        objectName: "rememberBox"
                        width: 10 * Shell.screen.r
                        height: 10 * Shell.screen.r
                        radius: 2
                        border.width: 1.5
                        border.color: LoginState.remember ? Shell.theme.loginBrand : Shell.theme.checkboxOff
                        color: Shell.theme.noFill
                        Accessible.role: Accessible.CheckBox
                        Accessible.checked: LoginState.remember
                        Accessible.name: "记住密码"
                        Accessible.onPressAction: LoginLogic.toggleRemember()

                        Text {
                            anchors.centerIn: parent
                            visible: LoginState.remember
                            text: "check"
                            font.family: Shell.iconFontFamily
                            font.pixelSize: 9 * Shell.screen.r
                            color: Shell.theme.loginBrand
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
                        font.pixelSize: 9 * Shell.screen.r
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
                        font.pixelSize: 9 * Shell.screen.r
                        onClicked: LoginLogic.showForgotPassword()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 6 * Shell.screen.r
                    spacing: 8 * Shell.screen.r

                    Button {
                        objectName: "loginButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 26 * Shell.screen.r
                        text: "登录"
                        font.pixelSize: 10 * Shell.screen.r
                        palette.button: Shell.theme.primary
                        palette.buttonText: Shell.theme.textOnPrimary
                        onClicked: LoginLogic.login()
                    }

                    Button {
                        objectName: "qrLoginButton"
                        Layout.preferredHeight: 26 * Shell.screen.r
                        text: "扫码登录"
                        icon.width: 0
                        font.pixelSize: 10 * Shell.screen.r
                        leftPadding: 24 * Shell.screen.r
                        onClicked: LoginLogic.showQRCode()

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 8 * Shell.screen.r
                            text: "qr_code_2"
                            font.family: Shell.iconFontFamily
                            font.pixelSize: 12 * Shell.screen.r
                            color: Shell.theme.buttonIcon
                        }
                    }
                }
            }
        }
    }
}
