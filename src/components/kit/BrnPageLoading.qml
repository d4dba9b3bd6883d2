import QtQuick
import QtQuick.Controls
import Plattix

OverlayBase {
    id: root
    barrierColor: Shell.theme.noFill

    Rectangle {
        objectName: "brnPageLoading"
        anchors.centerIn: parent
        height: 50
        width: Math.max(27, Math.min(root.width * 2 / 3, label.implicitWidth + 47))
        radius: 5
        color: Shell.theme.toastCard

        Row {
            anchors.centerIn: parent
            spacing: 8

            Spinner {
                width: 19
                height: 19
                anchors.verticalCenter: parent.verticalCenter
            }

            Text {
                id: label
                width: Math.min(implicitWidth, root.width * 2 / 3 - 27 - 20)
                text: root.props.text || ""
                color: Shell.theme.textOnDark
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
