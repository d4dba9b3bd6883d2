import QtQuick
import Plattix

// Two columns of key/value pairs (infoRow); an empty value shows "--".
Grid {
    id: grid
    property var pairs: []
    columns: 2
    rowSpacing: 4
    columnSpacing: 2
    visible: pairs.length > 0

    Repeater {
        model: grid.pairs
        delegate: Row {
            required property infoRow modelData
            width: (grid.width - grid.columnSpacing) / 2
            height: 20

            Text {
                id: key
                width: Math.min(implicitWidth, grid.width / 4)
                text: modelData.key
                rightPadding: 6
                color: Shell.theme.hint
                font.pixelSize: 14
                elide: Text.ElideRight
            }

            Text {
                width: parent.width - key.width
                text: KitStyle.gridValue(modelData.value)
                color: Shell.theme.kitText
                font.pixelSize: 14
                elide: Text.ElideRight
            }
        }
    }
}
