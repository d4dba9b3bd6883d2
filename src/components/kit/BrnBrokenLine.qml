import QtQuick
import Plattix

// The line chart: the axis layer below and, right of the axis area, a horizontally scrollable series
// canvas with the tip of the selected point. Series and selection live in the model.
Item {
    id: root
    property BrnBrokenLineModel model
    property real chartWidth: 300
    property real chartHeight: 160
    readonly property real axisWidth: 30
    readonly property real insetX: 10
    readonly property real insetBottom: 25
    // Room above the canvas for the texts of the top points, which stand 20 above them.
    readonly property real textRoom: 20

    implicitWidth: chartWidth + insetX + axisWidth
    implicitHeight: chartHeight

    BrnLineYPainter {
        objectName: "brokenLineAxis"
        axisLeft: root.axisWidth
        width: root.chartWidth + root.insetX + root.axisWidth
        height: root.chartHeight
    }

    Flickable {
        objectName: "brokenLineScroller"
        x: root.axisWidth
        y: -root.textRoom
        width: root.width - root.axisWidth
        height: root.height + root.textRoom
        clip: true
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        // The insets as padding around the canvas, so the scroll starts with the canvas in place.
        contentWidth: root.insetX + root.chartWidth + root.insetX
        contentHeight: root.textRoom + root.chartHeight + root.insetBottom

        BrnLinePainter {
            id: canvas
            objectName: "brokenLineCanvas"
            // The item reaches `overflow` beyond the canvas on every side.
            overflow: root.textRoom
            x: root.insetX - overflow
            y: root.textRoom - overflow
            width: root.chartWidth + 2 * overflow
            height: root.chartHeight + 2 * overflow
            model: root.model
        }

        BrnShadow {
            anchors.fill: tip
            anchors.margins: -margin
            visible: tip.visible
        }

        Rectangle {
            id: tip
            objectName: "brokenLineTip"
            visible: root.model !== null && root.model.tipVisible
            x: canvas.x + canvas.overflow + (root.model ? root.model.tipX : 0)
            y: canvas.y + canvas.overflow + (root.model ? root.model.tipY : 0)
            width: root.model ? root.model.tipWidth : 60
            height: root.model ? root.model.tipHeight : 40
            color: Shell.theme.chartTip
            border.color: Shell.theme.chartTipBorder
            border.width: 0.5
            radius: 3

            Text {
                objectName: "brokenLineTipText"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: root.model ? root.model.tipText : ""
                color: Shell.theme.chartTipText
                font.pixelSize: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
