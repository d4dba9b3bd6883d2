import QtQuick
import Plattix

PageFrame {
    objectName: "settingPage"
    title: "管理"
}
