import QtQuick
import Plattix

// The plain frame of a page: the theme's background and, until the page has more, its title.
Rectangle {
    id: frame
    property int routeId: 0
    property var argument
    property string title
    color: Shell.theme.background

    Text {
        anchors.centerIn: parent
        text: frame.title
        color: Shell.theme.text
        font.pixelSize: Shell.theme.headlineLargeSize
        font.weight: Shell.theme.headlineWeight
    }
}
