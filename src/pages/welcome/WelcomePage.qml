import QtQuick

// Shows nothing: the welcome route only decides where the program starts.
Item {
    property int routeId: 0
}
