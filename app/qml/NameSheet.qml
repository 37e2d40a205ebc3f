import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan

// The name sheet: a document name of the user's own for the current page, or for its whole
// group; asks before merging into the document of another kept page.
Sheet {
    id: sheet
    objectName: "nameSheet"

    required property AppModel appModel

    NameEditor {
        id: editor
        model: sheet.appModel
        onApplied: sheet.close()
        onConfirmChanged: {
            if (confirm)
                mergeAlert.open()
        }
    }

    onOpened: nameField.forceActiveFocus()

    // Built with the popup rather than deferred as a style's content would be: it holds ids.
    contentItem: sheet.body
    readonly property ColumnLayout body: ColumnLayout {
        spacing: 12
        Keys.onReturnPressed: sheet.accept()
        Keys.onEnterPressed: sheet.accept()

        // A child of the content, so that it finds the window the sheet is shown in.
        Alert {
            id: mergeAlert
            objectName: "mergeAlert"
            title: "Un PDF porte déjà ce nom. Regrouper ces pages dans ce PDF ?"
            defaultButton: mergeButton
            onClosed: {
                editor.confirm = false
                nameField.forceActiveFocus()
            }

            Button {
                objectName: "cancelMergeButton"
                text: "Annuler"
                onClicked: mergeAlert.close()
            }
            Button {
                id: mergeButton
                objectName: "mergeButton"
                text: "Regrouper"
                onClicked: {
                    mergeAlert.close()
                    editor.apply()
                }
            }
        }

        Label {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 20
            text: "Nom après le numéro, la marque et l’immatriculation"
            font.pixelSize: Theme.body
            color: Theme.text
        }
        TextField {
            id: nameField
            objectName: "nameField"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.preferredWidth: 440
            focus: true
            text: editor.name
            placeholderText: "Nom du document"
            Accessible.name: "Nom du document"
            Accessible.description: "Nom après le numéro, la marque et l’immatriculation"
            font.pixelSize: Theme.body
            onTextEdited: editor.name = text
        }
        Label {
            objectName: "namePreview"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.maximumWidth: 440
            elide: Text.ElideMiddle
            text: editor.preview
            font.pixelSize: Theme.caption
            color: Theme.secondaryText
        }
        CheckBox {
            objectName: "groupCheckBox"
            Layout.leftMargin: 16
            Layout.rightMargin: 20
            visible: editor.groupCount >= 2
            checked: editor.all
            text: "Renommer les " + editor.groupCount + " pages de ce document"
            font.pixelSize: Theme.body
            onToggled: editor.all = checked
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "cancelNameButton"
                text: "Annuler"
                onClicked: sheet.close()
            }
            ProminentButton {
                objectName: "validateButton"
                text: "Valider"
                enabled: editor.valid
                onClicked: sheet.accept()
            }
        }
    }

    function accept() {
        if (editor.valid && !mergeAlert.opened)
            editor.validate()
    }
}
