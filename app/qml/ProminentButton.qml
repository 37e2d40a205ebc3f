import QtQuick
import QtQuick.Controls

// The prominent bordered button, tinted with Palette.green. `large` is the large control size.
Button {
    id: button
    property bool large: false

    font.pixelSize: large ? Theme.body + 2 : Theme.body
    font.bold: true
    leftPadding: large ? 22 : 14
    rightPadding: large ? 22 : 14
    topPadding: large ? 10 : 6
    bottomPadding: large ? 10 : 6

    contentItem: Text {
        text: button.text
        font: button.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: button.large ? 40 : 28
        radius: 6
        color: !button.enabled ? Qt.rgba(Palette.green.r, Palette.green.g, Palette.green.b, 0.35)
             : button.down ? Qt.darker(Palette.green, 1.2) : Palette.green
        border.width: button.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
}
