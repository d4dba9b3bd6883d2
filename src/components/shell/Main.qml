import QtQuick
import QtQuick.Controls
import Plattix

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Plattix"
    width: 1500
    height: 1000
    visible: true
    color: Shell.theme.noFill
    font.family: Shell.fontFamily

    Rectangle {
        anchors.fill: parent
        color: Shell.theme.background
    }

    Item {
        id: stack
        objectName: "navigatorStack"
        anchors.fill: parent

        Repeater {
            model: Shell.navigator
            delegate: StackEntryView {
                anchors.fill: stack
            }
        }
    }

    SnackBarView {
        anchors.fill: parent
        z: 1000
    }

    ToastView {
        anchors.fill: parent
        z: 1001
    }

    Shortcut {
        sequence: "Esc"
        onActivated: Shell.navigator.escape()
    }
}
