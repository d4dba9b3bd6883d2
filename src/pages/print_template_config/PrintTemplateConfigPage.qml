import QtQuick
import QtQuick.Layouts
import Plattix

// "打印机模版": a drag trial, the preview of the last printed ticket and a configuration area. It stores
// nothing.
Rectangle {
    id: page
    objectName: "printTemplateConfigPage"
    property int routeId: 0
    property var argument
    color: Shell.theme.background

    PrintTemplateConfigLogic {
        id: logic
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12 * Shell.screen.r
        spacing: 8 * Shell.screen.r

        Text {
            text: "打印机模版"
            color: Shell.theme.text
            font.pixelSize: 14 * Shell.screen.r
            font.weight: Font.DemiBold
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8 * Shell.screen.r

            Item {
                id: trial
                Layout.fillWidth: true
                Layout.fillHeight: true

                Rectangle {
                    objectName: "dragTarget"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width * 0.45
                    height: 60 * Shell.screen.r
                    color: drop.containsDrag ? Shell.theme.dropTargetActive : Shell.theme.dropTarget
                    border.color: Shell.theme.primary

                    Text {
                        objectName: "dragTargetText"
                        anchors.centerIn: parent
                        text: "Value is updated to: " + logic.acceptedValue
                        font.pixelSize: 9 * Shell.screen.r
                    }

                    DropArea {
                        id: drop
                        anchors.fill: parent
                        onDropped: logic.accept()
                    }
                }

                Text {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    visible: dragHandler.active
                    text: "Child When Dragging"
                    color: Shell.theme.hint
                    font.pixelSize: 9 * Shell.screen.r
                }

                Rectangle {
                    id: draggable
                    objectName: "draggable"
                    x: 0
                    y: (parent.height - height) / 2
                    width: 80 * Shell.screen.r
                    height: 40 * Shell.screen.r
                    radius: 4
                    color: Shell.theme.primary
                    Drag.active: dragHandler.active
                    Drag.hotSpot.x: width / 2
                    Drag.hotSpot.y: height / 2

                    Text {
                        anchors.centerIn: parent
                        text: "Draggable"
                        color: Shell.theme.textOnPrimary
                        font.pixelSize: 9 * Shell.screen.r
                    }

                    DragHandler {
                        id: dragHandler
                        yAxis.enabled: false
                        onActiveChanged: if (!active) { draggable.Drag.drop(); draggable.x = 0 }
                    }
                }
            }

            // The preview: the newest ticket of the day as the printer prints it.
            Rectangle {
                objectName: "templatePreview"
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: Shell.theme.paperBackdrop
                border.color: Shell.theme.divider
                clip: true

                Flickable {
                    id: previewScroll
                    anchors.fill: parent
                    anchors.margins: 8
                    contentHeight: lastTicket.implicitHeight

                    ReceiptPreviewItem {
                        id: lastTicket
                        objectName: "templateLastTicket"
                        width: Math.min(previewScroll.width, 384)
                        x: (previewScroll.width - width) / 2
                        ticket: PrintQueue.lastTicket
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
}
