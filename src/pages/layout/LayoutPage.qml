import QtQuick
import QtQuick.Layouts
import Plattix

// The frame of the working day: app bar, menu and the page of the chosen menu item; or, while locked,
// the lock view alone.
Rectangle {
    id: page
    objectName: "layoutPage"
    property int routeId: 0
    property var argument
    readonly property bool small: Shell.screen.smallScreen
    color: Shell.theme.background

    Component.onCompleted: LayoutLogic.pageCreated()

    LockView {
        anchors.fill: parent
        visible: LayoutState.isLocked
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: !LayoutState.isLocked

        LayoutAppBar {
            Layout.fillWidth: true
            Layout.preferredHeight: (page.small ? 120 : 60) * Shell.screen.r
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Column {
                objectName: "sideMenu"
                visible: !page.small
                Layout.preferredWidth: 64 * Shell.screen.r
                Layout.fillHeight: true

                Repeater {
                    model: page.small ? [] : LayoutLogic.menuItems
                    delegate: LayoutMenuItem {
                        required property menuEntry modelData
                        width: 64 * Shell.screen.r
                        height: parent.height / Math.max(1, LayoutLogic.menuItems.length)
                        item: modelData
                    }
                }
            }

            StackLayout {
                objectName: "pageView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: LayoutLogic.shownPage

                Repeater {
                    model: LayoutState.pages
                    // Built when first shown, then kept.
                    delegate: Loader {
                        required property var modelData
                        objectName: "layoutPage_" + modelData
                        active: (LayoutLogic.builtKinds & (1 << modelData)) !== 0
                        source: LayoutLogic.pageView(modelData)
                    }
                }
            }
        }

        Rectangle {
            objectName: "bottomMenu"
            visible: page.small
            Layout.fillWidth: true
            Layout.preferredHeight: 56 * Shell.screen.r
            color: Shell.theme.menuBarLight
            layer.enabled: false

            Rectangle {
                width: parent.width
                height: 1
                color: Shell.theme.menuBarEdge
            }

            Row {
                anchors.fill: parent

                Repeater {
                    model: page.small ? LayoutLogic.menuItems : []
                    delegate: LayoutMenuItem {
                        required property menuEntry modelData
                        width: parent.width / Math.max(1, LayoutLogic.menuItems.length)
                        height: parent.height
                        item: modelData
                        lightBar: true
                    }
                }
            }
        }
    }
}
