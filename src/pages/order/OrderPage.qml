import QtQuick
import Plattix

PageFrame {
    objectName: "orderPage"
    title: "订单"
}
