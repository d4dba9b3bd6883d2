import QtQuick
import Plattix

// What every overlay view gets from the navigator: its entry and its properties; a tap on the dimmed
// area asks the navigator, which closes the overlay only when it may be dismissed that way.
Item {
    id: base
    property int entryId: 0
    // What the opener set, in the navigator's one map for every kind: a field it left out (the input
    // dialog's message, a plain dialog's input hint) is undefined, so the overlay views keep fallbacks.
    property var props: ({})
    property color barrierColor: Shell.theme.overlayScrim
    // Whether the dimmed area takes taps (an overlay drawn by the view under it lets them through).
    property bool barrierTaps: true

    Rectangle {
        anchors.fill: parent
        color: base.barrierColor
    }

    MouseArea {
        anchors.fill: parent
        enabled: base.barrierTaps
        onClicked: Shell.navigator.tapBarrier(base.entryId)
    }
}
