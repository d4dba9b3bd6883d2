import QtQuick
import QtQuick.Layouts
import Plattix

// Tiles 1…tileCount for the number of diners, the selected one highlighted; a tap reports its number.
GridLayout {
    id: grid
    property int tileCount: 12
    property int selected: 0
    property string namePrefix: "diners_"
    property string unit: ""  // follows the number in a tile's accessible name, e.g. "人"
    property real tileWidth: 0  // 0: the tiles share the grid's width
    property real tileHeight: 17.5 * Shell.screen.r
    property real textSize: 7.5 * Shell.screen.r
    signal chosen(int number)

    columns: 4
    rowSpacing: 3 * Shell.screen.r
    columnSpacing: 3 * Shell.screen.r

    Repeater {
        model: grid.tileCount
        delegate: Rectangle {
            required property int index
            readonly property int number: index + 1
            readonly property bool selected: number === grid.selected
            objectName: grid.namePrefix + number
            Layout.fillWidth: grid.tileWidth <= 0
            Layout.preferredWidth: grid.tileWidth > 0 ? grid.tileWidth : -1
            Layout.preferredHeight: grid.tileHeight
            radius: 2.5 * Shell.screen.r
            color: selected ? Shell.theme.primary : Shell.theme.chip
            Accessible.role: Accessible.Button
            Accessible.name: number + grid.unit
            Accessible.onPressAction: grid.chosen(number)

            Text {
                anchors.centerIn: parent
                text: parent.number
                font.pixelSize: grid.textSize
                color: parent.selected ? Shell.theme.textOnPrimary : Shell.theme.text
            }

            MouseArea {
                anchors.fill: parent
                onClicked: grid.chosen(parent.number)
            }
        }
    }
}
