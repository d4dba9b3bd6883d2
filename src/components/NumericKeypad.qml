import QtQuick
import QtQuick.Layouts
import Plattix

// Digits 1–9, an inert left key, 0 and backspace ("⌫"); each key reports itself.
GridLayout {
    id: pad
    property string keyNamePrefix: "key_"
    property real keyHeight: 44
    property real keyTextSize: 20
    signal keyPressed(string key)
    columns: 3
    rowSpacing: 6
    columnSpacing: 6

    Repeater {
        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "⌫"]
        delegate: KitButton {
            required property string modelData
            objectName: pad.keyNamePrefix + modelData
            Layout.fillWidth: true
            Layout.preferredHeight: pad.keyHeight
            radius: 6
            color: modelData === "" ? Shell.theme.noFill : Shell.theme.keyFill
            text: modelData
            textSize: pad.keyTextSize
            Accessible.name: modelData === "⌫" ? "删除" : modelData
            onTapped: pad.keyPressed(modelData)
        }
    }
}
