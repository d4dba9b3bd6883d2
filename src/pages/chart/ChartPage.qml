import QtQuick
import Plattix

PageFrame {
    objectName: "chartPage"
    title: "营业统计"
}
