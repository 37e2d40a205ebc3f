import QtQuick
import QtQuick.Controls

// A tool button that says what it does: `help` is its accessible name and, with its keyboard
// shortcut `keys` in parentheses, its tooltip.
ToolButton {
    id: button

    property string help
    property string keys
    readonly property string tip: keys !== "" ? help + " (" + keys + ")" : help

    focusPolicy: Qt.TabFocus
    font.pixelSize: 15
    ToolTip.text: tip
    ToolTip.visible: hovered && tip !== ""
    ToolTip.delay: 500
    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.description: tip
}
