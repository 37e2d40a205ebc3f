import QtQuick
import Folvan

// The settings over the main window, with a button that closes them.
Sheet {
    id: sheet
    objectName: "settingsSheet"

    required property SettingsController controller

    SettingsView {
        controller: sheet.controller
        closable: true
        onDismiss: sheet.close()
    }
}
