import QtQuick
import Plattix

PageFrame {
    objectName: "dineinOrderPage"
    title: "桌台订单"
}
