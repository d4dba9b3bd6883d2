import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// A table opened without dishes yet: "关单" frees it, "加菜" takes its first dishes.
OverlayBase {
    id: root

    DialogFrame {
        cardName: "waitingTableDialog"
        cardWidth: Shell.screen.dialogWidthS
        cardHeight: column.implicitHeight + 17 * Shell.screen.r
        closeName: "waitingTableClose"
        onCloseClicked: Shell.navigator.act(root.entryId, "close")

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 8.5 * Shell.screen.r
            spacing: 10 * Shell.screen.r

            Text {
                objectName: "waitingTableTitle"
                text: root.props.title || ""
                font.bold: true
                font.pixelSize: Shell.screen.textDialogTitle
                color: Shell.theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6.5 * Shell.screen.r

                Button {
                    objectName: "offTable"
                    Layout.fillWidth: true
                    text: "关单"
                    palette.button: Shell.theme.danger
                    palette.buttonText: Shell.theme.textOnPrimary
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
