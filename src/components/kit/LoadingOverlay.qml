import QtQuick
import QtQuick.Controls
import Plattix

// A progress overlay: spinner, text and (when asked for) "取消", on a dark card of its own, so that it
// reads the same over a page as over a popup whose texts lie under it.
OverlayBase {
    id: root
    // Quiet: the popup under it shows the progress itself; this overlay only keeps the navigator's order and
    // lets taps through to the popup, whose own controls say what they may do meanwhile.
    readonly property bool quiet: root.props.quiet === true
    barrierColor: quiet ? Shell.theme.noFill : Shell.theme.loadingScrim
    barrierTaps: !quiet

    Rectangle {
        objectName: "loadingCard"
        visible: !root.quiet
        anchors.centerIn: parent
        width: column.implicitWidth + 64
        height: column.implicitHeight + 48
        radius: 12
        color: Shell.theme.loadingCard

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 20

            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
            }

            Text {
                objectName: "loadingText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.props.text || ""
                color: Shell.theme.textOnDark
                font.pixelSize: 16
            }

            Button {
                objectName: "loadingCancel"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.props.showCancel === true
                text: "取消"
                font.pixelSize: 18
                padding: 14
                leftPadding: 40
                rightPadding: 40
                palette.button: Shell.theme.loadingCancel
                palette.buttonText: Shell.theme.textOnPrimary
                onClicked: Shell.navigator.act(root.entryId, "cancel")
            }
        }
    }
}
