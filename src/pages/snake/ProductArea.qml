import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// Category tabs over a virtualised grid of product tiles.
ColumnLayout {
    id: area
    spacing: 4.5 * Shell.screen.r

    ListView {
        objectName: "categoryTabs"
        Layout.fillWidth: true
        Layout.preferredHeight: 21.5 * Shell.screen.r
        Layout.margins: 4.5 * Shell.screen.r
        orientation: ListView.Horizontal
        spacing: 4.5 * Shell.screen.r
        clip: true
        model: SnakeLogic.categoryTabs
        delegate: Rectangle {
            id: tab
            required property categoryTab modelData
            readonly property bool selected: modelData.id === SnakeState.currentCategoryId
            objectName: "tab_" + modelData.name
            height: 19.5 * Shell.screen.r
            width: tabText.implicitWidth + 15 * Shell.screen.r
            radius: height / 2
            color: selected ? Shell.theme.primary : Shell.theme.chip
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.name
            Accessible.selected: selected
            Accessible.onPressAction: SnakeLogic.changeCategory(modelData.id)

            Text {
                id: tabText
                anchors.centerIn: parent
                text: tab.modelData.name
                font.pixelSize: 8 * Shell.screen.r
                color: tab.selected ? Shell.theme.textOnPrimary : Shell.theme.text
            }

            MouseArea {
                anchors.fill: parent
                onClicked: SnakeLogic.changeCategory(tab.modelData.id)
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        Text {
            objectName: "noProducts"
            anchors.centerIn: parent
            visible: SnakeState.productList.count === 0
            text: "当前分类下无菜品"
            color: Shell.theme.muted
            font.pixelSize: 8.5 * Shell.screen.r
        }

        GridView {
            id: grid
            objectName: "productGrid"
            anchors.fill: parent
            anchors.margins: 4.5 * Shell.screen.r
            clip: true
            cellWidth: 91 * Shell.screen.r
            cellHeight: (LayoutState.showProductPicture ? 112.5 : 58.5) * Shell.screen.r
            model: SnakeState.productList
            delegate: ProductTile {
                width: grid.cellWidth - 4.5 * Shell.screen.r
                height: grid.cellHeight - 4.5 * Shell.screen.r
            }
            ScrollBar.vertical: ScrollBar {}
        }
    }
}
