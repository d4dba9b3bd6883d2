import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Plattix

// The table floor: areas on the left (wide screens), the status tabs and the tables' grid.
Rectangle {
    id: page
    objectName: "dineinPage"
    property int routeId: 0
    property var argument
    readonly property bool small: Shell.screen.smallScreen
    readonly property gridShape shape: DineinLogic.gridShape(Window.width, small)
    color: Shell.theme.background

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Areas
        ListView {
            id: areas
            objectName: "dineinAreas"
            visible: !page.small
            Layout.preferredWidth: Shell.screen.areaRailWidth
            Layout.fillHeight: true
            clip: true
            model: LayoutState.areaList
            delegate: Rectangle {
                required property int index
                required property string areaName
                readonly property bool selected: index === DineinLogic.areaRow
                objectName: "dineinArea_" + index
                width: ListView.view.width
                height: Shell.screen.areaTabHeight
                color: selected ? Shell.theme.card : Shell.theme.background
                Accessible.role: Accessible.Button
                Accessible.name: areaName
                Accessible.onPressAction: DineinLogic.changeTableAreaAt(index)

                Rectangle {
                    visible: parent.selected
                    width: 3
                    height: parent.height
                    color: Shell.theme.primary
                }

                Text {
                    anchors.fill: parent
                    anchors.margins: 4
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: parent.areaName
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: Shell.screen.textBody
                    font.bold: parent.selected
                    color: parent.selected ? Shell.theme.primary : Shell.theme.text
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: DineinLogic.changeTableAreaAt(parent.index)
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            TabBar {
                id: tabs
                objectName: "dineinTabs"
                Layout.fillWidth: true
                currentIndex: DineinLogic.statusRow
                palette.dark: Shell.theme.chip
                palette.mid: Shell.theme.divider
                palette.window: Shell.theme.card
                palette.windowText: Shell.theme.primary
                palette.brightText: Shell.theme.text
                Repeater {
                    model: DineinLogic.tableStatusTabList
                    TabButton {
                        required property int index
                        required property string modelData
                        objectName: "dineinTab_" + index
                        text: modelData
                        font.pixelSize: Shell.screen.textBody
                        onClicked: DineinLogic.changeTableStatusAt(index)
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                GridView {
                    id: grid
                    objectName: "dineinGrid"
                    anchors.fill: parent
                    anchors.margins: 5
                    clip: true
                    readonly property int columns: page.shape.columns
                    // Spacing 5 between columns and 4 between rows, inside each cell.
                    cellWidth: width / columns
                    cellHeight: (cellWidth - 5) / page.shape.ratio + 4
                    model: DineinLogic.tiles
                    delegate: TableItem {
                        width: grid.cellWidth - 5
                        height: grid.cellHeight - 4
                        small: page.small
                    }
                }

                EmptyItem {
                    objectName: "dineinEmpty"
                    anchors.centerIn: parent
                    visible: grid.count === 0
                    text: "本区域无餐桌"
                }
            }
        }
    }
}
