import QtQuick
import QtQuick.Controls
import Folvan

// The focus ring of the control the keyboard reached, whatever the screen: one colour and width for
// every control, drawn just outside it, so that it shows on the light screens and on the dark header
// alike. Menu entries show their highlight instead, text fields their own frame.
Rectangle {
    id: ring
    objectName: "focusRing"

    required property Item focused

    // A control that the keyboard reached (its visual focus), menu entries aside: they have a menu.
    readonly property Item target: {
        const item = ring.focused
        return item && item.visualFocus === true && item.menu === undefined ? item : null
    }

    parent: target
    visible: target !== null
    z: 1000
    anchors.fill: parent
    anchors.margins: -(Theme.focusWidth + 1)
    radius: 6 + Theme.focusWidth
    color: "transparent"
    border.color: Theme.focus
    border.width: Theme.focusWidth
}
