import QtQuick
import Plattix

PageFrame {
    objectName: "dineinPage"
    title: "餐桌"
}
