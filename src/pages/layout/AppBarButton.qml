import QtQuick
import Plattix

// An outlined app-bar button: icon and label.
Rectangle {
    id: button
    property string label
    property string icon
    signal tapped

    implicitHeight: 32
    implicitWidth: content.width + 20
    radius: 4
    color: Shell.theme.noFill
    border.color: Shell.theme.primary
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.tapped()

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.icon
            font.family: Shell.iconFontFamily
            font.pixelSize: 16
            color: Shell.theme.primary
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            font.pixelSize: 14
            color: Shell.theme.primary
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
