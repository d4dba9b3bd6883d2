import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Plattix

// The actions on the cart; which ones show depends on the cashier mode and the page mode.
Rectangle {
    id: footer
    property bool tableMode: false
    color: Shell.theme.card
    border.color: Shell.theme.divider

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 6.5 * Shell.screen.r
        anchors.rightMargin: 6.5 * Shell.screen.r
        spacing: 5.5 * Shell.screen.r

        Item {
            Layout.fillWidth: true
        }

        Button {
            objectName: "prePrint"
            text: "预打"
            icon.name: "print"
            enabled: !SnakeLogic.cartEmpty && !SnakeLogic.pay.busy
            onClicked: SnakeLogic.localPrint()
        }

        Button {
            objectName: "addGoodsButton"
            visible: footer.tableMode && SnakeState.pageMode === SnakeState.AddGoods
            text: "加菜"
            enabled: !SnakeLogic.cartEmpty && !SnakeLogic.hasPlacedLine && !SnakeLogic.pay.busy
            onClicked: SnakeLogic.addGoodsToOrder()
        }

        Button {
            objectName: "placeOrderButton"
            visible: footer.tableMode && SnakeState.pageMode === SnakeState.FirstAdd
            text: "落单"
            enabled: !SnakeLogic.cartEmpty && !SnakeLogic.hasPlacedLine && !SnakeLogic.pay.busy
            onClicked: SnakeLogic.placeOrder()
        }

        Button {
            objectName: "payBalance"
            visible: !footer.tableMode
            // Without the service a member's balance cannot be taken: the button says so.
            text: Connectivity.online ? "余额支付" : "余额需联网"
            enabled: !SnakeLogic.cartEmpty && !SnakeLogic.pay.busy && Connectivity.online
            onClicked: SnakeLogic.payByBalance()
        }

        Button {
            objectName: "payCash"
            visible: !footer.tableMode
            text: "现金收款"
            enabled: !SnakeLogic.cartEmpty && !SnakeLogic.pay.busy
            onClicked: SnakeLogic.payByCash()
        }

        Button {
            objectName: "payScan"
            visible: !footer.tableMode
            text: Connectivity.online ? "扫码收款" : "扫码需联网"
            highlighted: enabled
            enabled: !SnakeLogic.cartEmpty && !SnakeLogic.pay.busy && Connectivity.online
            onClicked: SnakeLogic.payByScan()
        }
    }
}
