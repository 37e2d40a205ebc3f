import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan
import Folvan as Folvan

// The settings: whether the written PDFs carry their text; the scanner's folder watched as an inbox
// and whether its sorted scans move into "Triés"; the count of logged corrections, what
// the log is for, export and clearing. Shown in the settings sheet (closable, with "Fermer").
Item {
    id: root
    objectName: "settingsView"

    required property SettingsController controller
    property bool closable: false
    property bool confirmClear: false
    signal dismiss

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 44
    width: 560
    focus: true

    Component.onCompleted: closable ? controller.reset() : controller.refresh()
    onVisibleChanged: {
        if (visible)
            controller.refresh()
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 22
        spacing: 14

        Label {
            text: "PDF créés"
            font.pixelSize: Theme.title2
            font.bold: true
            color: Theme.text
        }
        CheckBox {
            objectName: "searchableTextBox"
            text: "Permettre la recherche dans le texte des PDF créés"
            checked: root.controller.searchableText
            onToggled: root.controller.searchableText = checked
            ToolTip.text: "Les PDF créés contiennent le texte lu sur les pages : on peut y chercher et copier un numéro, un nom."
            ToolTip.visible: hovered
            ToolTip.delay: 500
            Accessible.name: text
            Accessible.description: ToolTip.text
        }
        Label {
            Layout.topMargin: 6
            text: "Dossier de numérisation"
            font.pixelSize: Theme.title2
            font.bold: true
            color: Theme.text
        }
        Label {
            Layout.fillWidth: true
            text: "Folvan liste sur l’écran d’accueil les PDF que le scanner dépose dans ce dossier, dès qu’ils sont complets."
            wrapMode: Text.Wrap
            font.pixelSize: Theme.body
            color: Theme.secondaryText
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                objectName: "scanFolderLine"
                Layout.fillWidth: true
                elide: Text.ElideMiddle
                text: root.controller.scanFolder !== "" ? root.controller.scanFolder : "Aucun dossier choisi"
                font.pixelSize: Theme.body
                color: root.controller.scanFolder !== "" ? Theme.text : Theme.secondaryText
            }
            Button {
                objectName: "forgetScanFolderButton"
                visible: root.controller.scanFolder !== ""
                text: "Ne plus surveiller"
                onClicked: root.controller.forgetScanFolder()
            }
            Button {
                objectName: "chooseScanFolderButton"
                text: "Choisir…"
                Accessible.name: "Choisir le dossier de numérisation"
                onClicked: root.controller.chooseScanFolder()
            }
        }
        CheckBox {
            objectName: "moveSortedBox"
            text: "Ranger les scans triés dans le sous-dossier « Triés »"
            enabled: root.controller.scanFolder !== ""
            checked: root.controller.moveSorted
            onToggled: root.controller.moveSorted = checked
            Accessible.name: text
        }
        Label {
            Layout.topMargin: 6
            text: "Corrections"
            font.pixelSize: Theme.title2
            font.bold: true
            color: Theme.text
        }
        Label {
            objectName: "countLine"
            text: root.controller.countText
            font.pixelSize: Theme.body
            font.bold: true
            color: Theme.text
        }
        Label {
            Layout.fillWidth: true
            text: "Quand vous corrigez une page à la main (document, rotation, page écartée ou rétablie), Folvan la note à la création des PDF. Le fichier exporté sert à améliorer la reconnaissance des documents : envoyez-le à l’équipe qui développe Folvan, qui corrige ses règles d’après vos corrections. Il contient le nom du scan, le numéro de page, ce qui avait été détecté, votre correction et le titre lu sur la page."
            wrapMode: Text.Wrap
            font.pixelSize: Theme.body
            color: Theme.secondaryText
        }
        Label {
            objectName: "exportMessage"
            Layout.fillWidth: true
            visible: root.controller.message !== ""
            text: root.controller.message
            wrapMode: Text.Wrap
            font.pixelSize: Theme.callout
            color: Folvan.Palette.green
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                objectName: "versionLine"
                text: root.controller.versionText
                font.pixelSize: Theme.caption
                color: Theme.secondaryText
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "closeSettingsButton"
                visible: root.closable
                text: "Fermer"
                onClicked: root.dismiss()
            }
            Button {
                objectName: "clearButton"
                text: "Effacer"
                enabled: root.controller.count > 0
                onClicked: root.confirmClear = true
            }
            ProminentButton {
                objectName: "exportButton"
                text: "Exporter mes corrections…"
                enabled: root.controller.count > 0
                onClicked: root.controller.exportLog()
            }
        }
    }

    Alert {
        id: clearAlert
        objectName: "clearAlert"
        title: "Effacer toutes les corrections enregistrées sur cet ordinateur ?"
        defaultButton: cancelClear
        onClosed: root.confirmClear = false

        Button {
            id: cancelClear
            objectName: "cancelClearButton"
            text: "Annuler"
            onClicked: clearAlert.close()
        }
        Button {
            objectName: "confirmClearButton"
            text: "Effacer"
            palette.buttonText: Theme.red
            onClicked: {
                root.controller.clear()
                clearAlert.close()
            }
        }
    }

    onConfirmClearChanged: {
        if (confirmClear)
            clearAlert.open()
    }
}
