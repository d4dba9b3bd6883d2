import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// A day on three wheels: year, month, day; "取消" and "确定".
OverlayBase {
    id: root
    readonly property var picker: props.picker
    readonly property int textSize: 16

    component Wheel: Tumbler {
        id: wheel
        // The picker's index; a new model would otherwise put the wheel back at its first entry.
        property int wanted: 0
        currentIndex: wanted
        onModelChanged: currentIndex = wanted
        onCountChanged: currentIndex = wanted
        onWantedChanged: currentIndex = wanted
        Component.onCompleted: currentIndex = wanted
        Layout.fillWidth: true
        Layout.preferredHeight: 170
        visibleItemCount: 5
        font.pixelSize: root.textSize
        Accessible.name: currentIndex >= 0 && currentIndex < count ? model[currentIndex] : ""
    }

    DialogFrame {
        cardName: "datePickerDialog"
        cardWidth: Math.min(root.width - 24, 340)
        cardHeight: column.implicitHeight + 28
        showClose: false

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 14
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                Button {
                    objectName: "datePickerCancel"
                    text: "取消"
                    flat: true
                    onClicked: Shell.navigator.act(root.entryId, "cancel")
                }
                Text {
                    objectName: "datePickerTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: root.props.title || ""
                    font.bold: true
                    font.pixelSize: root.textSize
                    color: Shell.theme.text
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Button {
                    objectName: "datePickerConfirm"
                    text: "确定"
                    flat: true
                    onClicked: Shell.navigator.act(root.entryId, "confirm")
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Wheel {
                    objectName: "datePickerYear"
                    model: root.picker ? root.picker.years : []
                    wanted: root.picker ? root.picker.yearIndex : 0
                    onMovingChanged: if (!moving && root.picker) root.picker.chooseYear(currentIndex)
                }
                Wheel {
                    objectName: "datePickerMonth"
                    model: root.picker ? root.picker.months : []
                    wanted: root.picker ? root.picker.monthIndex : 0
                    onMovingChanged: if (!moving && root.picker) root.picker.chooseMonth(currentIndex)
                }
                Wheel {
                    objectName: "datePickerDay"
                    model: root.picker ? root.picker.days : []
                    wanted: root.picker ? root.picker.dayIndex : 0
                    onMovingChanged: if (!moving && root.picker) root.picker.chooseDay(currentIndex)
                }
            }
        }
    }
}
