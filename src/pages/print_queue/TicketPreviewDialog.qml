import QtQuick
import QtQuick.Controls
import Plattix

// One ticket as the 58 mm printer would print it.
OverlayBase {
    id: root

    Rectangle {
        objectName: "ticketPreviewDialog"
        anchors.centerIn: parent
        width: Math.min(root.width - 32, 420)
        height: Math.min(root.height - 48, column.implicitHeight)
        radius: 8
        color: Shell.theme.card

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            width: parent.width

            Text {
                width: parent.width
                topPadding: 16
                bottomPadding: 8
                horizontalAlignment: Text.AlignHCenter
                text: root.props.title || ""
                color: Shell.theme.text
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Flickable {
                id: paper
                width: parent.width
                height: Math.min(preview.implicitHeight + 16, root.height - 48 - 100)
                contentHeight: preview.implicitHeight + 16
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Rectangle {
                    anchors.fill: parent
                    color: Shell.theme.paperBackdrop
                }

                ReceiptPreviewItem {
                    id: preview
                    objectName: "ticketPreview"
                    x: (paper.width - width) / 2
                    y: 8
                    width: Math.min(paper.width - 32, 384)
                    ticket: root.props.ticket
                }
            }

            KitButton {
                objectName: "ticketPreviewClose"
                width: parent.width
                height: 48
                text: "关闭"
                textColor: Shell.theme.kitAction
                onTapped: Shell.navigator.act(root.entryId, "close")
            }
        }
    }
}
