import QtQuick

// An empty screen for the dialogs of the tests to appear over.
Rectangle {
    property QtObject controller
    color: "white"
}
