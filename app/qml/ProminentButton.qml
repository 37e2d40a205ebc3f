import QtQuick
import QtQuick.Controls
import Folvan
import Folvan as Folvan

// The prominent bordered button, tinted with Folvan.Palette.green. `large` is the large control size.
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
        color: !button.enabled ? Qt.rgba(Folvan.Palette.green.r, Folvan.Palette.green.g, Folvan.Palette.green.b, 0.35)
             : button.down ? Qt.darker(Folvan.Palette.green, 1.2) : Folvan.Palette.green
    }
}
