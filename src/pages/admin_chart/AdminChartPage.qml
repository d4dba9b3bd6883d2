import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Plattix

// The administrator's page: how many of the last seven days arrived, and the line chart.
Rectangle {
    id: page
    objectName: "adminChartPage"
    property int routeId: 0
    property var argument
    readonly property AdminChartController logic: AdminChartLink.controller
    color: Shell.theme.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            color: Shell.theme.appBar
            Text {
                objectName: "adminChartTitle"
                anchors.centerIn: parent
                text: page.logic ? String(page.logic.count) : "0"
                font.pixelSize: 18
                font.bold: true
                color: Shell.theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BrnBrokenLine {
                objectName: "adminChart"
                anchors.centerIn: parent
                model: page.logic ? page.logic.chart : null
                chartWidth: Math.max(0, Window.width - 200)
                chartHeight: Math.max(0, Window.height / 5 * 1.6 - 40)
            }
        }
    }
}
