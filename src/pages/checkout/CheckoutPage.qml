import QtQuick
import Plattix

PageFrame {
    objectName: "checkoutPage"
    title: "结账"
}
