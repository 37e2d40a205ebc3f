import QtQuick
import QtQuick.Controls
import Folvan

// A menu as wide as its widest entry (shortcut included), up to the window's width less a margin:
// names are never cut. Its entries are MenuRow.
Menu {
    id: menu

    delegate: MenuRow {}

    function widest() {
        let width = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry)
                width = Math.max(width, entry.implicitWidth)
        }
        return width
    }

    onAboutToShow: {
        const window = menu.ApplicationWindow.window
        const room = window ? window.width - 24 : 800
        width = Math.min(room, Math.max(220, widest() + leftPadding + rightPadding))
    }
}
