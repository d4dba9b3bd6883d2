import QtQuick
import Plattix

PageFrame {
    objectName: "loginPage"
    title: "登录"
}
