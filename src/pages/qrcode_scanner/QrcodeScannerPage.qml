import QtQuick
import Plattix

PageFrame {
    objectName: "qrcodeScannerPage"
    title: "扫码"
}
