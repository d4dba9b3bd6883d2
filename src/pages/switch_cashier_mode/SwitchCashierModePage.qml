import QtQuick
import QtQuick.Layouts
import Plattix

// The store chooses how it works: dine-in ("正餐模式") or counter service ("轻餐模式").
Item {
    id: page
    objectName: "switchModePage"
    property int routeId: 0
    property var argument
    readonly property bool small: Shell.screen.smallScreen

    component ModeCard: Rectangle {
        id: card
        property string title
        property string icon
        property string text
        property color tint
        signal tapped
        implicitWidth: page.small ? Math.min(page.width - 48, 420) : Math.min(page.width / 2 - 80, 380)
        implicitHeight: cardColumn.implicitHeight + 48
        radius: 12
        color: Shell.theme.modeCard
        opacity: SwitchCashierModeLogic.switching ? 0.7 : 1
        Accessible.role: Accessible.Button
        Accessible.name: title
        Accessible.description: text
        Accessible.onPressAction: card.tapped()

        MouseArea {
            anchors.fill: parent
            onClicked: card.tapped()
        }

        ColumnLayout {
            id: cardColumn
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 12

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: card.icon
                font.family: Shell.iconFontFamily
                font.pixelSize: 64
                color: card.tint
                Accessible.ignored: true
            }

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: card.title
                font.pixelSize: 24
                font.bold: true
                color: Shell.theme.modeTitle
            }

            Text {
                Layout.fillWidth: true
                text: card.text
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                lineHeight: 1.3
                color: Shell.theme.modeText
            }
        }
    }

    SlantedSplit {
        objectName: "modeBackground"
        anchors.fill: parent
        stacked: page.small
        slant: 50
        firstColor: Shell.theme.modeTable
        secondColor: Shell.theme.modeCounter
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width
        spacing: page.small ? 16 : 32

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8

            Text {
                objectName: "modeHeading"
                Layout.alignment: Qt.AlignHCenter
                text: "请选择经营模式"
                color: Shell.theme.textOnPrimary
                font.pixelSize: page.small ? 26 : 34
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "可在设置里重选"
                color: Shell.theme.textOnPrimary
                font.pixelSize: 16
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        GridLayout {
            Layout.alignment: Qt.AlignHCenter
            columns: page.small ? 1 : 2
            columnSpacing: 120
            rowSpacing: 24

            ModeCard {
                objectName: "tableModeCard"
                title: "正餐模式"
                icon: "table_restaurant"
                tint: Shell.theme.modeTable
                text: "所有订单均需关联桌台，收银机点单与餐桌扫码订单并行联动，深度适配正餐门店点单收银场景。"
                onTapped: SwitchCashierModeLogic.changeCashierMode("table")
            }

            ModeCard {
                objectName: "snakeModeCard"
                title: "轻餐模式"
                icon: "fastfood"
                tint: Shell.theme.modeCounter
                text: "收银台快速点单收银，无桌台点单概念，适用于先付款后用餐的轻餐场景"
                onTapped: SwitchCashierModeLogic.changeCashierMode("snake")
            }
        }
    }
}
