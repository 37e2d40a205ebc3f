import QtQuick
import QtQuick.Controls
import Folvan

// The document menu of the current page: the document types, a separator, the other names already
// given, a separator and the name sheet's entry; the current page's document ticked. Letters typed
// pick the first name they begin, accents and case aside: "fa" picks Facture. A pause of a second
// starts anew.
FittedMenu {
    id: menu

    required property AppModel appModel
    required property ReviewActions actions
    // "Autre document…" was chosen: the name sheet is asked for.
    signal renameAsked

    // Opens on the ticked entry, the first when none.
    function openOnCurrent() {
        open()
        currentIndex = markedIndex()
    }
    function markedIndex() {
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry && entry.marked)
                return i
        }
        return 0
    }
    function isCurrentType(name) {
        return menu.appModel.review.hasCurrent
                && menu.appModel.review.sameDocument(menu.appModel.review.current.type, name)
    }
    // A document name's entry: ticked on the current page's document, it gives the page that document.
    function documentEntry(object) {
        const entry = object as MenuRow
        entry.marked = Qt.binding(() => menu.isCurrentType(entry.text))
        entry.triggered.connect(() => menu.appModel.review.setType(entry.text, false))
        entry.typeAhead = menu.typeAhead
        return entry
    }
    property string typedAhead: ""
    function folded(text) {
        return text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase()
    }
    function typeAhead(letter) {
        typedAhead += menu.folded(letter)
        typeAheadPause.restart()
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i) as MenuRow
            if (entry && entry.objectName === "documentMenuItem" && menu.folded(entry.text).startsWith(typedAhead)) {
                currentIndex = i
                return
            }
        }
    }

    Timer {
        id: typeAheadPause
        interval: 1000
        onTriggered: menu.typedAhead = ""
    }
    Instantiator {
        model: menu.appModel.review.documentTypes
        delegate: MenuRow {
            objectName: "documentMenuItem"
            required property string modelData
            text: modelData
        }
        onObjectAdded: (index, object) => menu.insertItem(index, menu.documentEntry(object))
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
    MenuSeparator {
        objectName: "ownNamesSeparator"
        visible: menu.appModel.review.ownDocumentNames.length > 0
        height: visible ? implicitHeight : 0
    }
    Instantiator {
        model: menu.appModel.review.ownDocumentNames
        delegate: MenuRow {
            objectName: "documentMenuItem"
            required property string modelData
            text: modelData
        }
        onObjectAdded: (index, object) => menu.insertItem(menu.appModel.review.documentTypes.length + 1 + index,
                                                          menu.documentEntry(object))
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
    MenuSeparator {}
    MenuRow {
        objectName: "renameItem"
        text: "Autre document…"
        keys: KeyNames.text(menu.actions.rename.shortcut)
        onTriggered: menu.renameAsked()
    }
}
