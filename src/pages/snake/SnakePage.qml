import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The quick cashier: category tabs and the product grid, the cart panel and the footer.
Rectangle {
    id: page
    objectName: "snakePage"
    property int routeId: 0
    property var argument
    readonly property bool small: Shell.screen.smallScreen
    readonly property bool tableMode: LayoutState.cashierMode === "table"
    color: Shell.theme.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        KitButton {
            objectName: "snakeBack"
            visible: page.tableMode
            Layout.preferredHeight: 24 * Shell.screen.r
            Layout.preferredWidth: 43.5 * Shell.screen.r
            text: "返回"
            onTapped: Shell.navigator.back()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ProductArea {
                Layout.fillWidth: true
                Layout.fillHeight: true
            }

            CartPanel {
                visible: !page.small
                Layout.preferredWidth: Shell.screen.cartPanelWidth
                Layout.fillHeight: true
            }
        }

        SnakeFooter {
            visible: !page.small
            tableMode: page.tableMode
            Layout.fillWidth: true
            Layout.preferredHeight: 30.5 * Shell.screen.r
        }
    }
}
