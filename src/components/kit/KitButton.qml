import QtQuick
import Plattix

// A flat tappable text; screen readers see it as a button with its text.
Rectangle {
    id: button
    property string text
    property color textColor: Shell.theme.kitText
    property int textSize: 16
    property int textWeight: Font.DemiBold
    property string fontFamily: ""  // e.g. the icon font; empty: the program's font
    signal tapped

    color: Shell.theme.noFill

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.tapped()

    Text {
        anchors.centerIn: parent
        width: parent.width - 8
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: button.text
        color: button.textColor
        font.family: button.fontFamily !== "" ? button.fontFamily : Qt.application.font.family
        font.pixelSize: button.textSize
        font.weight: button.textWeight
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
