import QtQuick
import Plattix

// The empty-state placeholder: a neutral picture above the text.
Column {
    id: root
    property string text
    property url imageSource: Shell.asset("images/empty.svg")
    spacing: 12

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 120
        height: 120
        source: root.imageSource
        sourceSize: Qt.size(120, 120)
        fillMode: Image.PreserveAspectFit
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.text
        color: Shell.theme.emptyText
        font.pixelSize: 14
    }
}
