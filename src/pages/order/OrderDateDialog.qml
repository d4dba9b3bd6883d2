import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// "选择订单日期": the month calendar picking a range of days; "确定" lists them, "取消" only closes.
OverlayBase {
    id: root
    readonly property int textSize: Shell.screen.textDialogBody

    DialogFrame {
        cardName: "orderDateDialog"
        cardWidth: Math.min(root.width - 24, Shell.screen.dialogWidthM)
        cardHeight: column.implicitHeight + 24
        showClose: false

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            spacing: 10

            Text {
                objectName: "orderDateTitle"
                Layout.alignment: Qt.AlignHCenter
                text: root.props.title || ""
                font.bold: true
                font.pixelSize: root.textSize + 2
                color: Shell.theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            BrnCalendarView {
                objectName: "orderCalendar"
                Layout.fillWidth: true
                calendar: root.props.calendar
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                Button {
                    objectName: "orderDateCancel"
                    Layout.fillWidth: true
                    text: "取消"
                    font.pixelSize: root.textSize
                    onClicked: Shell.navigator.act(root.entryId, "cancel")
                }
                Button {
                    objectName: "orderDateConfirm"
                    Layout.fillWidth: true
                    text: "确定"
                    font.pixelSize: root.textSize
                    highlighted: true
                    onClicked: Shell.navigator.act(root.entryId, "confirm")
                }
            }
        }
    }
}
