import QtQuick
import Plattix

PageFrame {
    objectName: "dashboardPage"
    title: "统计"
}
