import QtQuick
import Plattix

PageFrame {
    objectName: "layoutPage"
    title: "Plattix"
}
