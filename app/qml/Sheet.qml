import QtQuick
import QtQuick.Controls
import Folvan

// A modal panel over the window, closed by Escape. Sheets are built when shown and destroyed
// when closed, so each opening starts from the initial state.
Popup {
    id: sheet
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        color: "white"
        radius: 10
        border.color: Theme.separator
    }
}
