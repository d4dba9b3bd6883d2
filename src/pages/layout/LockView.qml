import QtQuick
import QtQuick.Controls
import Plattix

// What a locked counter shows: a clock, the brand, "解锁" and "退出登录".
Rectangle {
    id: lock
    objectName: "lockView"
    color: Shell.theme.background

    Column {
        anchors.centerIn: parent
        spacing: 16

        AnalogClock {
            objectName: "lockClock"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180
            height: 180
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Vendaro支付"
            font.pixelSize: 32
            color: Shell.theme.text
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Plattix"
            font.pixelSize: 43
            font.bold: true
            color: Shell.theme.text
        }

        Button {
            objectName: "unlockButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 150
            text: "解锁"
            highlighted: true
            onClicked: LayoutLogic.unlock()
        }

        Button {
            objectName: "lockLogoutButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 150
            text: "退出登录"
            onClicked: LayoutLogic.logoutFromLock()
        }
    }
}
