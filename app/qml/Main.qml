import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Folvan
import Folvan as Folvan

// The main window and the settings window. Closing the main window ends the application.
ApplicationWindow {
    id: window
    objectName: "mainWindow"

    width: 1100
    height: 780
    minimumWidth: 820
    minimumHeight: 580
    visible: true
    title: "Folvan"
    color: Folvan.Palette.paper

    ReviewActions {
        id: review
    }

    menuBar: MenuBar {
        objectName: "menuBar"
        FittedMenu {
            title: "Fichier"
            Action {
                objectName: "openAction"
                text: "Ouvrir un PDF…"
                shortcut: StandardKey.Open
                onTriggered: appModel.choose()
            }
            MenuRow {
                action: review.create
            }
            Action {
                objectName: "saveAllAction"
                text: "Enregistrer dans un dossier…"
                shortcut: StandardKey.Save
                enabled: appModel.stage === AppModel.Result
                onTriggered: appModel.saveAll()
            }
            MenuSeparator {}
            Action {
                objectName: "settingsAction"
                text: "Réglages…"
                shortcut: Qt.platform.os === "osx" ? StandardKey.Preferences : "Ctrl+,"
                onTriggered: settingsWindow.show()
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
            readonly property bool reviewing: appModel.stage === AppModel.Review
            Action {
                objectName: "undoAction"
                text: appModel.history.undoText
                shortcut: StandardKey.Undo
                enabled: editMenu.reviewing && appModel.history.canUndo
                onTriggered: appModel.history.undo()
            }
            Action {
                objectName: "redoAction"
                text: appModel.history.redoText
                shortcut: "Ctrl+Shift+Z"
                enabled: editMenu.reviewing && appModel.history.canRedo
                onTriggered: appModel.history.redo()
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
        anchors.fill: parent
        focus: true
        reviewActions: review
    }

    onClosing: settingsWindow.close()

    Window {
        id: settingsWindow
        objectName: "settingsWindow"
        title: "Réglages"
        transientParent: null
        color: "white"
        width: 560
        height: settingsContent.implicitHeight
        minimumWidth: 560
        maximumWidth: 560
        minimumHeight: settingsContent.implicitHeight
        maximumHeight: settingsContent.implicitHeight

        SettingsView {
            id: settingsContent
            controller: windowSettings
            closable: false
            visible: settingsWindow.visible
        }
    }
}
