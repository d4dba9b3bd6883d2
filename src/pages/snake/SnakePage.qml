import QtQuick
import Plattix

PageFrame {
    objectName: "snakePage"
    title: "快速收银"
}
