import QtQuick
import QtQuick.Layouts
import Plattix

// The chosen order's detail.
Item {
    id: panel
    objectName: "orderDetailPanel"
    readonly property int textSize: Math.max(13, 7 * Shell.screen.r)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        Text {
            objectName: "orderDetailNumber"
            Layout.fillWidth: true
            text: "订单号：" + OrderState.detailOrderNo
            font.pixelSize: panel.textSize
            font.bold: true
            color: Shell.theme.text
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
