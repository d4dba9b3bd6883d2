import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.lottieqt
import Plattix

// Name and version (with the update check), day/night, lock, refresh, exit and full screen.
Rectangle {
    id: bar
    objectName: "layoutAppBar"
    color: Shell.theme.background

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16 * Shell.screen.r
        anchors.rightMargin: 16 * Shell.screen.r
        spacing: 8 * Shell.screen.r

        Item {
            objectName: "versionBlock"
            visible: !Shell.screen.smallScreen
            Layout.preferredWidth: nameColumn.width
            Layout.preferredHeight: nameColumn.height
            Accessible.role: Accessible.Button
            Accessible.name: "Plattix v" + Shell.version
            Accessible.onPressAction: LayoutLogic.tapVersion()

            Column {
                id: nameColumn

                Text {
                    text: "Plattix"
                    font.pixelSize: 18
                    font.bold: true
                    color: Shell.theme.text
                }

                Row {
                    spacing: 3

                    Text {
                        objectName: "versionText"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: " v" + Shell.version
                        font.pixelSize: 12
                        color: Shell.theme.hint
                    }

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: Shell.theme.badge
                    }
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: LayoutLogic.tapVersion()
            }
        }

        Item {
            Layout.fillWidth: true
        }

        // The service cannot be reached: what needs it waits, the rest goes on.
        Rectangle {
            objectName: "offlineMark"
            visible: !Connectivity.online
            Layout.preferredWidth: offlineRow.implicitWidth + 16 * Shell.screen.r
            Layout.preferredHeight: offlineRow.implicitHeight + 8 * Shell.screen.r
            radius: height / 2
            color: Shell.theme.alert
            Accessible.role: Accessible.StaticText
            Accessible.name: (offlineText.text + " " + offlineData.text).trim()

            Row {
                id: offlineRow
                anchors.centerIn: parent
                spacing: 6 * Shell.screen.r

                Text {
                    id: offlineText
                    text: "离线模式"
                    font.pixelSize: Shell.screen.textBody
                    font.bold: true
                    color: Shell.theme.textOnPrimary
                }

                // How old the day's data is when it is the kept snapshot's.
                Text {
                    id: offlineData
                    objectName: "offlineData"
                    visible: text !== ""
                    text: LayoutState.offlineDataText
                    font.pixelSize: Shell.screen.textBody
                    color: Shell.theme.textOnPrimary
                }
            }
        }

        // Sales made without the service that have not reached it yet.
        Rectangle {
            objectName: "syncMark"
            visible: Outbox.pending > 0
            Layout.preferredWidth: syncText.implicitWidth + 16 * Shell.screen.r
            Layout.preferredHeight: syncText.implicitHeight + 8 * Shell.screen.r
            radius: height / 2
            color: Shell.theme.notice
            Accessible.role: Accessible.StaticText
            Accessible.name: syncText.text

            Text {
                id: syncText
                anchors.centerIn: parent
                text: "待同步 " + Outbox.pending
                font.pixelSize: Shell.screen.textBody
                font.bold: true
                color: Shell.theme.textOnPrimary
            }
        }

        Switch {
            objectName: "nightSwitch"
            checked: Shell.theme.dark
            Accessible.name: "夜间模式"
            onToggled: LayoutLogic.setNight(checked)
        }

        AppBarButton {
            objectName: "lockButton"
            label: "锁屏"
            icon: "lock_open"
            onTapped: LayoutLogic.lockScreen()
        }

        AppBarButton {
            objectName: "refreshButton"
            label: "刷新"
            icon: "refresh"
            onTapped: LayoutLogic.refresh()
        }

        AppBarButton {
            objectName: "exitButton"
            label: "退出"
            icon: "logout"
            onTapped: LayoutLogic.exit()
        }

        Item {
            objectName: "fullScreenToggle"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            Accessible.role: Accessible.Button
            Accessible.name: "全屏"
            Accessible.onPressAction: LayoutLogic.changeFullMode()

            // The animation draws at its own 200 × 200 size: scaled into the icon's place.
            LottieAnimation {
                id: fullScreenIcon
                objectName: "fullScreenAnimation"
                width: 200
                height: 200
                scale: parent.width / 200
                transformOrigin: Item.TopLeft
                source: Shell.asset("lottie/fullscreen.json")
                autoPlay: false
                loops: 1
            }

            Connections {
                target: LayoutLogic
                function onFullModeChanged(windowed) {
                    fullScreenIcon.direction = windowed ? LottieAnimation.Forward : LottieAnimation.Reverse;
                    fullScreenIcon.gotoAndPlay(windowed ? fullScreenIcon.startFrame : fullScreenIcon.endFrame);
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: LayoutLogic.changeFullMode()
            }
        }
    }
}
