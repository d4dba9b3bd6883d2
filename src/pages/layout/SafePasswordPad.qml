import QtQuick
import QtQuick.Layouts
import Plattix

// The numeric safe password: one place per digit of the password, a keypad, "取消".
OverlayBase {
    id: root
    barrierColor: "#CC000000"
    readonly property real u: Shell.screen.r
    readonly property int places: props.places || 0
    readonly property int entered: props.entered || 0
    // The digits were taken: the keypad waits for the service's answer.
    readonly property bool busy: !!props.busy

    Rectangle {
        id: panel
        objectName: "safePasswordPad"
        width: Math.min(parent.width, 360 * root.u)
        height: column.height + 24 * root.u
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - height
        radius: 12 * root.u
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
            x: 16 * root.u
            y: 12 * root.u
            width: parent.width - 32 * root.u
            spacing: 12 * root.u

            RowLayout {
                Layout.fillWidth: true

                Text {
                    objectName: "safePasswordTitle"
                    Layout.fillWidth: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    text: root.props.title || ""
                    color: Shell.theme.text
                    font.pixelSize: 16 * root.u
                    font.weight: Font.DemiBold
                }

                KitButton {
                    objectName: "safePasswordCancel"
                    Layout.preferredWidth: 60 * root.u
                    Layout.preferredHeight: 32 * root.u
                    text: "取消"
                    textSize: 14 * root.u
                    textColor: Shell.theme.primary
                    onTapped: Shell.navigator.act(root.entryId, "cancel")
                }
            }

            Row {
                objectName: "safePasswordPlaces"
                Accessible.role: Accessible.StaticText
                Accessible.name: "已输入" + root.entered + "位，共" + root.places + "位"
                Layout.alignment: Qt.AlignHCenter
                spacing: 10 * root.u

                Repeater {
                    model: root.places
                    delegate: Rectangle {
                        required property int index
                        width: 36 * root.u
                        height: 40 * root.u
                        radius: 6 * root.u
                        border.color: "#CCCCCC"
                        color: "transparent"

                        Rectangle {
                            anchors.centerIn: parent
                            width: 10 * root.u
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
                rowSpacing: 6 * root.u
                columnSpacing: 6 * root.u
                keyHeight: 44 * root.u
                keyTextSize: 20 * root.u
                enabled: !root.busy
                opacity: root.busy ? 0.5 : 1
                onKeyPressed: key => Shell.navigator.act(root.entryId, "key", key)
            }

            KitButton {
                objectName: "safePasswordForgot"
                visible: !!root.props.forgotLink
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 120 * root.u
                Layout.preferredHeight: 28 * root.u
                text: "忘记密码"
                textSize: 14 * root.u
                textWeight: Font.Normal
                textColor: "#1677FF"
                Accessible.role: Accessible.Link
                onTapped: Shell.navigator.act(root.entryId, "forgot")
            }
        }
    }
}
