import QtQuick
import QtQuick.Controls
import Plattix

OverlayBase {
    id: root
    barrierColor: "#1F000000"

    Column {
        anchors.centerIn: parent
        spacing: 20

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Text {
            objectName: "loadingText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.props.text || ""
            color: "white"
            font.pixelSize: 16
        }

        Item {
            width: 1
            height: 80
            visible: root.props.showCancel === true
        }

        Button {
            objectName: "loadingCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.props.showCancel === true
            text: "取消"
            font.pixelSize: 18
            padding: 14
            leftPadding: 40
            rightPadding: 40
            palette.button: "#FA3F3F"
            palette.buttonText: "white"
            onClicked: Shell.navigator.act(root.entryId, "cancel")
        }
    }
}
