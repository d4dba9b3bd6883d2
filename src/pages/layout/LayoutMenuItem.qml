import QtQuick
import Plattix

// One menu entry: icon over label; the selected one at full strength.
Item {
    id: entry
    property menuEntry item
    property bool lightBar: false
    readonly property bool selected: item.index === LayoutState.menuIndex
    readonly property color tint: lightBar ? Shell.theme.menuTintOnLight : Shell.theme.menuTint

    objectName: "menuItem_" + item.label
    opacity: selected ? 1 : 0.5
    Accessible.role: Accessible.PageTab
    Accessible.name: item.label
    Accessible.selected: selected
    Accessible.onPressAction: LayoutLogic.selectMenu(entry.item.index)

    Column {
        anchors.centerIn: parent
        spacing: 4 * Shell.screen.r

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: entry.item.icon
            font.family: Shell.iconFontFamily
            font.pixelSize: 20 * Shell.screen.r
            color: entry.tint
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: entry.item.label
            font.pixelSize: 14
            font.weight: entry.selected ? Font.Medium : Font.Normal
            color: entry.tint
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: LayoutLogic.selectMenu(entry.item.index)
    }
}
