import QtQuick
import QtQuick.Controls
import Qt.labs.lottieqt
import Plattix

// While the store's data loads.
Rectangle {
    id: page
    objectName: "loadingPage"
    property int routeId: 0
    property var argument
    color: Shell.theme.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width, 812 * Shell.screen.r)
        spacing: 12 * Shell.screen.r

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 100 * Shell.screen.r
            height: 100 * Shell.screen.r

            // The animation draws at its own 200 × 200 size.
            LottieAnimation {
                width: 200
                height: 200
                scale: parent.height / 200
                transformOrigin: Item.TopLeft
                source: Shell.asset("lottie/loading.json")
                loops: LottieAnimation.Infinite
                autoPlay: true
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "数据同步中..."
            color: Shell.theme.text
            font.pixelSize: Shell.theme.headlineLargeSize
            font.weight: Shell.theme.headlineWeight
        }

        Button {
            objectName: "loadingCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 84 * Shell.screen.r
            text: "取消"
            font.pointSize: 12
            onClicked: LoadingLogic.cancel()
        }
    }
}
