import QtQuick
import Plattix

// The month calendar of a BrnCalendar: month bar, weekday header, 6 × 7 square days. It fills its width
// (the dialog around it follows the screen scaling), so every size derives from one cell.
Item {
    id: root
    property BrnCalendar calendar
    property color accentColor: Shell.theme.kitAction
    property color bandColor: Shell.theme.kitBand
    property color textColor: Shell.theme.kitText
    property color hintColor: Shell.theme.hint
    readonly property real cell: width / 7
    readonly property real mark: cell * 0.78

    implicitWidth: 360
    implicitHeight: bar.height + header.height + 6 * cell

    Item {
        id: bar
        width: parent.width
        height: root.cell * 1.1

        Item {
            objectName: "calendarPrev"
            anchors.left: parent.left
            width: root.cell
            height: parent.height
            enabled: root.calendar && root.calendar.previousEnabled
            Accessible.role: Accessible.Button
            Accessible.name: "上个月"
            Accessible.onPressAction: root.calendar.previousMonth()

            Image {
                anchors.centerIn: parent
                width: root.cell * 0.42
                height: width
                sourceSize: Qt.size(48, 48)
                source: Shell.asset("icons/icon_calendar_pre_month.png")
                // A disabled icon shows grey.
                opacity: parent.enabled ? 1 : 0.3
            }

            MouseArea {
                anchors.fill: parent
                onClicked: root.calendar.previousMonth()
            }
        }

        Text {
            objectName: "calendarTitle"
            anchors.centerIn: parent
            text: root.calendar ? root.calendar.title : ""
            color: root.textColor
            font.pixelSize: root.cell * 0.36
            font.weight: Font.DemiBold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            objectName: "calendarNext"
            anchors.right: parent.right
            width: root.cell
            height: parent.height
            enabled: root.calendar && root.calendar.nextEnabled
            Accessible.role: Accessible.Button
            Accessible.name: "下个月"
            Accessible.onPressAction: root.calendar.nextMonth()

            Image {
                anchors.centerIn: parent
                width: root.cell * 0.42
                height: width
                sourceSize: Qt.size(48, 48)
                source: Shell.asset("icons/icon_calendar_next_month.png")
                opacity: parent.enabled ? 1 : 0.3
            }

            MouseArea {
                anchors.fill: parent
                onClicked: root.calendar.nextMonth()
            }
        }
    }

    Row {
        id: header
        anchors.top: bar.bottom
        height: root.cell * 0.7

        Repeater {
            model: root.calendar ? root.calendar.weekdayNames : []

            Text {
                required property string modelData
                width: root.cell
                height: header.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                color: root.hintColor
                font.pixelSize: root.cell * 0.28
                Accessible.role: Accessible.ColumnHeader
                Accessible.name: "星期" + modelData
            }
        }
    }

    Grid {
        anchors.top: header.bottom
        columns: 7

        Repeater {
            model: root.calendar ? root.calendar.days : null

            Item {
                id: day
                required property int index
                required property string text
                required property bool inMonth
                required property bool selected
                required property bool band
                required property bool bandLeftRounded
                required property bool bandRightRounded
                required property bool today
                required property string accessibleName

                objectName: "calendarDay_" + index
                width: root.cell
                height: root.cell
                Accessible.role: Accessible.Button
                Accessible.name: accessibleName
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: root.calendar.tapDay(index)

                // The band: square halves where it runs on, a circle where it ends. The halves reach a pixel
                // past the cell so neighbours meet without a gap.
                Rectangle {
                    visible: day.band && !day.bandLeftRounded
                    x: -1
                    y: (day.height - root.mark) / 2
                    width: day.width / 2 + 1
                    height: root.mark
                    color: root.bandColor
                }
                Rectangle {
                    visible: day.band && !day.bandRightRounded
                    x: day.width / 2
                    y: (day.height - root.mark) / 2
                    width: day.width / 2 + 1
                    height: root.mark
                    color: root.bandColor
                }
                Rectangle {
                    visible: day.band && (day.bandLeftRounded || day.bandRightRounded) && !day.selected
                    anchors.centerIn: parent
                    width: root.mark
                    height: root.mark
                    radius: root.mark / 2
                    color: root.bandColor
                }

                Rectangle {
                    visible: day.selected
                    anchors.centerIn: parent
                    width: root.mark
                    height: root.mark
                    radius: root.mark / 2
                    color: root.accentColor
                }

                Text {
                    id: number
                    anchors.centerIn: parent
                    text: day.text
                    color: day.selected ? Shell.theme.textOnPrimary : day.inMonth ? root.textColor : root.hintColor
                    font.pixelSize: root.cell * 0.3
                }

                Rectangle {
                    visible: day.today
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: number.bottom
                    width: root.cell * 0.09
                    height: width
                    radius: width / 2
                    color: day.selected ? Shell.theme.textOnPrimary : root.accentColor
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: root.calendar.tapDay(day.index)
                }
            }
        }
    }
}
