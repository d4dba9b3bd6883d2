import QtQuick
import QtQuick.Layouts
import Plattix

// The numeric safe password: one place per digit of the password, a keypad, "取消".
OverlayBase {
    id: root
    barrierColor: Shell.theme.passwordScrim
    readonly property int places: props.places || 0
    readonly property int entered: props.entered || 0
    // The digits were taken: the keypad waits for the service's answer.
    readonly property bool busy: !!props.busy

    Rectangle {
        id: panel
        objectName: "safePasswordPad"
        width: Math.min(parent.width, 360 * Shell.screen.r)
        height: column.height + 24 * Shell.screen.r
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - height
        radius: 12 * Shell.screen.r
        color: Shell.theme.card

        // Slides in from below by a translation: the panel's place stays bound to the window's bottom
        // edge, whatever size the window has when the animation starts.
        transform: Translate {
            id: slide
        }

        NumberAnimation {
            target: slide
            property: "y"
            from: panel.height
            to: 0
            duration: 250
            easing.type: Easing.OutCubic
            running: true
        }

        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: column
            x: 16 * Shell.screen.r
            y: 12 * Shell.screen.r
            width: parent.width - 32 * Shell.screen.r
            spacing: 12 * Shell.screen.r

            RowLayout {
                Layout.fillWidth: true

                Text {
                    objectName: "safePasswordTitle"
                    Layout.fillWidth: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    text: root.props.title || ""
                    color: Shell.theme.text
                    font.pixelSize: 16 * Shell.screen.r
                    font.weight: Font.DemiBold
                }

                KitButton {
                    objectName: "safePasswordCancel"
                    Layout.preferredWidth: 60 * Shell.screen.r
                    Layout.preferredHeight: 32 * Shell.screen.r
                    text: "取消"
                    textSize: 14 * Shell.screen.r
                    textColor: Shell.theme.primary
                    onTapped: Shell.navigator.act(root.entryId, "cancel")
                }
            }

            Row {
                objectName: "safePasswordPlaces"
                Accessible.role: Accessible.StaticText
                Accessible.name: "已输入" + root.entered + "位，共" + root.places + "位"
                Layout.alignment: Qt.AlignHCenter
                spacing: 10 * Shell.screen.r

                Repeater {
                    model: root.places
                    delegate: Rectangle {
                        required property int index
                        width: 36 * Shell.screen.r
                        height: 40 * Shell.screen.r
                        radius: 6 * Shell.screen.r
                        border.color: Shell.theme.passwordPlace
                        color: Shell.theme.noFill

                        Rectangle {
                            anchors.centerIn: parent
                            width: 10 * Shell.screen.r
                            height: width
                            radius: width / 2
                            color: Shell.theme.text
                            visible: index < root.entered
                        }
                    }
                }
            }

            NumericKeypad {
                Layout.fillWidth: true
                keyNamePrefix: "safeKey_"
                rowSpacing: 6 * Shell.screen.r
                columnSpacing: 6 * Shell.screen.r
                keyHeight: 44 * Shell.screen.r
                keyTextSize: 20 * Shell.screen.r
                enabled: !root.busy
                opacity: root.busy ? 0.5 : 1
                onKeyPressed: key => Shell.navigator.act(root.entryId, "key", key)
            }

            KitButton {
                objectName: "safePasswordForgot"
                visible: !!root.props.forgotLink
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 120 * Shell.screen.r
                Layout.preferredHeight: 28 * Shell.screen.r
                text: "忘记密码"
                textSize: 14 * Shell.screen.r
                textWeight: Font.Normal
                textColor: Shell.theme.link
                Accessible.role: Accessible.Link
                onTapped: Shell.navigator.act(root.entryId, "forgot")
            }
        }
    }
}
