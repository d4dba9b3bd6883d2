import QtQuick
import QtQuick.Controls
import QtMultimedia
import Qt.labs.lottieqt
import Plattix

// The camera scanner: the live picture, a framed square and "扫描二维码"; the first code found is
// the page's result.
Rectangle {
    id: page
    objectName: "qrcodeScannerPage"
    property int routeId: 0
    property var argument
    readonly property QtObject logic: scanner
    color: Shell.theme.cameraBackdrop

    QrcodeScannerLogic {
        id: scanner
        routeId: page.routeId
    }

    VideoOutput {
        id: video
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        Component.onCompleted: scanner.attachOutput(video)
    }

    Text {
        objectName: "noCamera"
        visible: !scanner.cameraAvailable
        anchors.centerIn: parent
        text: "未检测到摄像头"
        color: Shell.theme.textOnDark
        font.pixelSize: 18
    }

    Column {
        visible: scanner.cameraAvailable
        anchors.centerIn: parent
        spacing: 16

        Rectangle {
            objectName: "scanFrame"
            width: 340
            height: 340
            color: Shell.theme.noFill
            border.color: Shell.theme.scanFrame
            border.width: 2

            LottieAnimation {
                width: 200
                height: 200
                scale: 336 / 200
                x: 2
                y: 2
                transformOrigin: Item.TopLeft
                source: Shell.asset("lottie/qrcode_scanner.json")
                loops: LottieAnimation.Infinite
                autoPlay: true
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "扫描二维码"
            color: Shell.theme.textOnDark
            font.bold: true
            font.pixelSize: 18
        }
    }

    // A transparent top bar with a white back button.
    KitButton {
        objectName: "scannerBack"
        x: 12
        y: 12
        width: 48
        height: 48
        text: "arrow_back"
        textColor: Shell.theme.textOnDark
        textSize: 26
        fontFamily: Shell.iconFontFamily
        color: Shell.theme.noFill
        Accessible.name: "返回"
        onTapped: Shell.navigator.back()
    }
}
