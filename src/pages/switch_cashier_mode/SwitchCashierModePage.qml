import QtQuick
import Plattix

PageFrame {
    objectName: "switchModePage"
    title: "收银模式"
}
