import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan

// A menu entry: a tick when `marked`, the text in full, and on the right the keyboard shortcut of
// its action in the desktop's words. Return and Enter choose it, as Space does.
MenuItem {
    id: item

    property bool marked: false
    // Given, it receives the letters typed while the entry has the focus (a menu's type-ahead).
    property var typeAhead: null
    // The shortcut shown on the right: the action's own by default.
    property string keys: action ? KeyNames.text(action.shortcut) : ""
    readonly property color ink: !enabled ? Theme.secondaryText
                                 : highlighted ? palette.highlightedText : palette.text

    // Hidden entries take no room in the menu.
    height: visible ? implicitHeight : 0

    contentItem: RowLayout {
        spacing: 8

        Label {
            Layout.preferredWidth: 12
            text: item.marked ? "✓" : ""
            font: item.font
            color: item.ink
        }
        Label {
            Layout.fillWidth: true
            text: item.text
            font: item.font
            color: item.ink
            wrapMode: Text.Wrap
        }
        Label {
            Layout.leftMargin: 16
            visible: item.keys !== ""
            text: item.keys
            font: item.font
            color: item.highlighted ? item.ink : Theme.secondaryText
        }
    }

    function choose() {
        if (!enabled)
            return
        if (action)
            action.trigger(item)
        triggered()
    }

    Keys.onPressed: event => {
        // A letter, digit or sign typed: neither a control key (Escape, Tab…) nor a space.
        if (item.typeAhead && event.text.length === 1 && event.text.charCodeAt(0) > 32
                && event.text.charCodeAt(0) !== 127 && (event.modifiers & ~Qt.ShiftModifier) === 0) {
            item.typeAhead(event.text)
            event.accepted = true
        }
    }
    Keys.onReturnPressed: choose()
    Keys.onEnterPressed: choose()
    Accessible.role: Accessible.MenuItem
    Accessible.name: text
    Accessible.checkable: marked
    Accessible.checked: marked
}
