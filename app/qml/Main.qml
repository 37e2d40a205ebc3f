import QtQuick
import QtQuick.Controls
import Folvan
import Folvan as Folvan

// The main window. Closing it ends the application; over unsaved work it asks first.
ApplicationWindow {
    id: window
    objectName: "mainWindow"

    required property AppModel appModel
    required property UpdateNotice updater
    required property SettingsController settings
    required property Shell shell

    width: 1100
    height: 780
    minimumWidth: 820
    minimumHeight: 580
    visible: true
    title: "Folvan"
    color: Folvan.Palette.paper

    // The window's close button, Ctrl+Q and the menu's "Quitter" all come here.
    onClosing: function (close) {
        close.accepted = window.appModel.output.mayQuit()
    }
    Connections {
        target: window.appModel.output
        function onQuitConfirmed() {
            window.close()
        }
    }

    ReviewActions {
        id: review
        appModel: window.appModel
    }
    FocusRing {
        focused: window.activeFocusItem
    }
    // Redo's other key, as on other desktops.
    Shortcut {
        sequence: "Ctrl+Y"
        enabled: redoAction.enabled
        onActivated: redoAction.trigger()
    }

    menuBar: MenuBar {
        objectName: "menuBar"
        FittedMenu {
            title: "Fichier"
            Action {
                objectName: "openAction"
                text: "Ouvrir un PDF…"
                shortcut: StandardKey.Open // qmllint disable unqualified
                onTriggered: window.appModel.opener.choose()
            }
            MenuRow {
                action: review.create
            }
            Action {
                objectName: "saveAllAction"
                text: "Enregistrer dans un dossier…"
                shortcut: StandardKey.Save // qmllint disable unqualified
                enabled: window.appModel.stage === AppModel.Result && !window.appModel.busy
                onTriggered: window.appModel.output.saveAll()
            }
            MenuSeparator {}
            Action {
                objectName: "settingsAction"
                text: "Réglages…"
                shortcut: Qt.platform.os === "osx" ? StandardKey.Preferences : "Ctrl+," // qmllint disable unqualified
                // The same sheet as the header's "Réglages".
                onTriggered: content.settingsShown = true
            }
            MenuSeparator {}
            Action {
                objectName: "quitAction"
                text: "Quitter"
                shortcut: "Ctrl+Q"
                onTriggered: window.close()
            }
        }
        FittedMenu {
            id: editMenu
            title: "Édition"
            // Only the review's own edits, and only on its screen.
            readonly property bool reviewing: window.appModel.stage === AppModel.Review
            Action {
                objectName: "undoAction"
                text: window.appModel.review.history.undoText
                shortcut: StandardKey.Undo // qmllint disable unqualified
                enabled: editMenu.reviewing && window.appModel.review.history.canUndo
                onTriggered: window.appModel.review.history.undo()
            }
            Action {
                id: redoAction
                objectName: "redoAction"
                text: window.appModel.review.history.redoText
                shortcut: "Ctrl+Shift+Z"
                enabled: editMenu.reviewing && window.appModel.review.history.canRedo
                onTriggered: window.appModel.review.history.redo()
            }
        }
        FittedMenu {
            title: "Page"
            MenuRow {
                action: review.previousPage
            }
            MenuRow {
                action: review.nextPage
            }
            MenuSeparator {}
            MenuRow {
                action: review.turnLeft
            }
            MenuRow {
                action: review.turnRight
            }
            MenuRow {
                action: review.toggleExcluded
            }
            MenuSeparator {}
            MenuRow {
                action: review.documentMenu
            }
            MenuRow {
                action: review.rename
            }
            MenuRow {
                action: review.enlarge
            }
        }
    }

    ContentView {
        id: content
        anchors.fill: parent
        focus: true
        appModel: window.appModel
        updater: window.updater
        settings: window.settings
        shell: window.shell
        reviewActions: review
    }
}
