import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// Category tabs over a virtualised grid of product tiles.
ColumnLayout {
    id: area
    spacing: 8

    ListView {
        objectName: "categoryTabs"
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        Layout.margins: 8
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        model: SnakeLogic.categoryTabs
        delegate: Rectangle {
            required property var modelData
            readonly property bool selected: modelData.id === SnakeState.currentCategoryId
            objectName: "tab_" + modelData.name
            height: 36
            width: tabText.implicitWidth + 28
            radius: 18
            color: selected ? Shell.theme.primary : "#F2F3F5"
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.name
            Accessible.selected: selected
            Accessible.onPressAction: SnakeLogic.changeCategory(modelData.id)

            Text {
                id: tabText
                anchors.centerIn: parent
                text: parent.modelData.name
                font.pixelSize: 15
                color: parent.selected ? "white" : "#333333"
            }

            MouseArea {
                anchors.fill: parent
                onClicked: SnakeLogic.changeCategory(parent.modelData.id)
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
            color: "#999999"
            font.pixelSize: 16
        }

        GridView {
            id: grid
            objectName: "productGrid"
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            cellWidth: 168
            cellHeight: LayoutState.showProductPicture ? 208 : 108
            model: SnakeState.productList
            delegate: ProductTile {
                width: grid.cellWidth - 8
                height: grid.cellHeight - 8
            }
            ScrollBar.vertical: ScrollBar {}
        }
    }
}
