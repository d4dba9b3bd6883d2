import QtQuick
import Plattix

PageFrame {
    objectName: "printTemplateConfigPage"
    title: "打印模板"
}
