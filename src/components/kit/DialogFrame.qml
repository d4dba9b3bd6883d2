import QtQuick
import Plattix

// The centred card of a dialog overlay: taps on the card stay on it, an optional close mark sits in its
// top-right corner. Placed in an OverlayBase, it fills it; the content goes into the card.
Item {
    id: frame
    default property alias content: body.data
    property string cardName
    property real cardWidth: 300 * Shell.screen.r
    property real cardHeight: 200 * Shell.screen.r
    property real cardRadius: 5.5 * Shell.screen.r
    property bool showClose: true
    property string closeName
    property color closeColor: Shell.theme.text
    signal closeClicked

    anchors.fill: parent

    Rectangle {
        objectName: frame.cardName
        anchors.centerIn: parent
        width: frame.cardWidth
        height: frame.cardHeight
        radius: frame.cardRadius
        color: Shell.theme.card

        // Else a tap on the card would reach the barrier and might close the overlay.
        MouseArea {
            anchors.fill: parent
        }

        Item {
            id: body
            anchors.fill: parent
            clip: true
        }

        KitButton {
            objectName: frame.closeName
            visible: frame.showClose
            anchors.right: parent.right
            anchors.top: parent.top
            width: 21.5 * Shell.screen.r
            height: 21.5 * Shell.screen.r
            text: "✕"
            textSize: 9 * Shell.screen.r
            textColor: frame.closeColor
            onTapped: frame.closeClicked()
        }
    }
}
