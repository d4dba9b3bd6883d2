import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// A table opened without dishes yet: "关单" frees it, "加菜" takes its first dishes.
OverlayBase {
    id: root
    readonly property real u: Shell.screen.r

    DialogFrame {
        cardName: "waitingTableDialog"
        cardWidth: Math.max(320, 200 * root.u)
        cardHeight: column.implicitHeight + 17 * root.u
        closeName: "waitingTableClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 8.5 * root.u
            spacing: 10 * root.u

            Text {
                objectName: "waitingTableTitle"
                text: root.props.title || ""
                font.bold: true
                font.pixelSize: Math.max(15, 9 * root.u)
                color: Shell.theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6.5 * root.u

                Button {
                    objectName: "offTable"
                    Layout.fillWidth: true
                    text: "关单"
                    palette.button: Shell.theme.danger
                    palette.buttonText: "white"
                    onClicked: Shell.navigator.act(root.entryId, "off")
                }
                Button {
                    objectName: "waitingAddDishes"
                    Layout.fillWidth: true
                    text: "加菜"
                    highlighted: true
                    onClicked: Shell.navigator.act(root.entryId, "add")
                }
            }
        }
    }
}
