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
    readonly property real u: Shell.screen.r
    color: Shell.theme.background

    PrintTemplateConfigLogic {
        id: logic
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12 * page.u
        spacing: 8 * page.u

        Text {
            text: "打印机模版"
            color: Shell.theme.text
            font.pixelSize: 14 * page.u
            font.weight: Font.DemiBold
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8 * page.u

            Item {
                id: trial
                Layout.fillWidth: true
                Layout.fillHeight: true

                Rectangle {
                    objectName: "dragTarget"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width * 0.45
                    height: 60 * page.u
                    color: drop.containsDrag ? "#CFE0FA" : "#EEF3FB"
                    border.color: "#005AE0"

                    Text {
                        objectName: "dragTargetText"
                        anchors.centerIn: parent
                        text: "Value is updated to: " + logic.acceptedValue
                        font.pixelSize: 9 * page.u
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
                    color: "#999999"
                    font.pixelSize: 9 * page.u
                }

                Rectangle {
                    id: draggable
                    objectName: "draggable"
                    x: 0
                    y: (parent.height - height) / 2
                    width: 80 * page.u
                    height: 40 * page.u
                    radius: 4
                    color: "#005AE0"
                    Drag.active: dragHandler.active
                    Drag.hotSpot.x: width / 2
                    Drag.hotSpot.y: height / 2

                    Text {
                        anchors.centerIn: parent
                        text: "Draggable"
                        color: "white"
                        font.pixelSize: 9 * page.u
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
                color: "#EEEEEE"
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
