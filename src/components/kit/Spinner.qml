import QtQuick
import Plattix

// A white circular progress indicator.
Image {
    id: spinner
    width: 40
    height: 40
    source: Shell.asset("images/spinner.svg")
    sourceSize: Qt.size(width * 2, height * 2)
    smooth: true

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: spinner.visible
    }
}
