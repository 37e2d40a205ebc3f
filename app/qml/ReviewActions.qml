import QtQuick
import QtQuick.Controls
import Folvan

// The review's commands, each an Action with its keyboard shortcut. The window's menus hold them
// (which makes the shortcuts work and shows them); the review screen's buttons trigger them and
// name their shortcuts in their tooltips. `view` is the review screen while it is shown, null on
// the other screens, where every command is disabled; the commands that only the screen can
// carry out (moving in its list, opening its menu and sheets) are asked of it by a signal.
QtObject {
    id: actions

    required property AppModel appModel
    property Item view: null
    readonly property bool reviewing: view !== null
    readonly property bool hasPage: reviewing && actions.appModel.review.hasCurrent
    readonly property CurrentPage current: actions.appModel.review.current
    readonly property bool discarded: hasPage && current.excluded

    signal previousPageAsked
    signal nextPageAsked
    signal documentMenuAsked
    signal renameAsked
    signal enlargeAsked
    // "Créer" with pages without a document: the screen asks before writing them apart.
    signal unsortedAsked

    // "Tourner … (Ctrl+L)": a help text with the action's shortcut, for tooltips.
    function help(text, action) {
        const keys = KeyNames.text(action.shortcut)
        return keys !== "" ? text + " (" + keys + ")" : text
    }

    readonly property Action previousPage: Action {
        objectName: "previousPageAction"
        text: "Page précédente"
        shortcut: "Up"
        enabled: actions.reviewing
        onTriggered: actions.previousPageAsked()
    }
    readonly property Action nextPage: Action {
        objectName: "nextPageAction"
        text: "Page suivante"
        shortcut: "Down"
        enabled: actions.reviewing
        onTriggered: actions.nextPageAsked()
    }
    readonly property Action turnLeft: Action {
        objectName: "turnLeftAction"
        text: "Tourner à gauche"
        shortcut: "Ctrl+L"
        enabled: actions.hasPage && !actions.appModel.busy
        onTriggered: actions.appModel.review.rotate(-90)
    }
    readonly property Action turnRight: Action {
        objectName: "turnRightAction"
        text: "Tourner à droite"
        shortcut: "Ctrl+R"
        enabled: actions.hasPage && !actions.appModel.busy
        onTriggered: actions.appModel.review.rotate(90)
    }
    readonly property Action toggleExcluded: Action {
        objectName: "toggleExcludedAction"
        text: actions.discarded ? "Rétablir la page" : "Écarter la page"
        shortcut: "Del"
        enabled: actions.hasPage
        onTriggered: actions.appModel.review.toggleExcluded()
    }
    readonly property Action documentMenu: Action {
        objectName: "documentMenuAction"
        text: "Choisir le document…"
        shortcut: "Ctrl+D"
        enabled: actions.hasPage && !actions.discarded
        onTriggered: actions.documentMenuAsked()
    }
    readonly property Action rename: Action {
        objectName: "renameAction"
        text: "Saisir ou modifier le nom…"
        shortcut: "F2"
        enabled: actions.hasPage && !actions.discarded
        onTriggered: actions.renameAsked()
    }
    readonly property Action enlarge: Action {
        objectName: "enlargeAction"
        text: "Agrandir l’aperçu"
        shortcut: "Ctrl++"
        enabled: actions.hasPage
        onTriggered: actions.enlargeAsked()
    }
    readonly property Action create: Action {
        objectName: "createAction"
        text: "Créer les PDF"
        shortcut: "Ctrl+Return"
        enabled: actions.reviewing && actions.appModel.review.canGenerate
        onTriggered: {
            if (actions.appModel.review.unsortedQuestion !== "")
                actions.unsortedAsked()
            else
                actions.appModel.output.generate()
        }
    }
}
