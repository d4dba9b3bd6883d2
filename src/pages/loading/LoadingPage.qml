import QtQuick
import Plattix

PageFrame {
    objectName: "loadingPage"
    title: "数据同步中..."
}
