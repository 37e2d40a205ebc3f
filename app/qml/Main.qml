import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Folvan
import Folvan as Folvan

// The main window and the settings window. Closing the main window ends the application.
ApplicationWindow {
    id: window
    objectName: "mainWindow"

    required property AppModel appModel
    required property UpdateNotice updater
    required property SettingsController windowSettings
    required property SettingsController sheetSettings
    required property Shell shell

    width: 1100
    height: 780
    minimumWidth: 820
    minimumHeight: 580
    visible: true
    title: "Folvan"
    color: Folvan.Palette.paper

    menuBar: MenuBar {
        objectName: "menuBar"
        Menu {
            title: "Fichier"
            Action {
                objectName: "openAction"
                text: "Ouvrir un PDF…"
                shortcut: StandardKey.Open
                onTriggered: window.appModel.choose()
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
                text: "Quitter"
                shortcut: StandardKey.Quit
                onTriggered: window.close()
            }
        }
    }

    ContentView {
        anchors.fill: parent
        focus: true
        appModel: window.appModel
        updater: window.updater
        sheetSettings: window.sheetSettings
        shell: window.shell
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
            controller: window.windowSettings
            closable: false
            visible: settingsWindow.visible
        }
    }
}
