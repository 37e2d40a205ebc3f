import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan

// The screen of the home and reading stages: the invitation to drop a scan, or the progress of
// the reading.
Item {
    id: root
    objectName: "homeView"

    required property AppModel appModel

    readonly property bool reading: root.appModel.stage === AppModel.Reading

    Shortcut {
        sequence: StandardKey.Cancel // qmllint disable unqualified
        enabled: root.reading
        onActivated: root.appModel.opener.cancel()
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 14

        Label {
            objectName: "homeTitle"
            Layout.alignment: Qt.AlignHCenter
            text: root.reading ? "Lecture du dossier" : "Déposez un dossier PDF"
            font.pixelSize: Theme.title
            font.bold: true
            color: Theme.text
        }
        Label {
            objectName: "homeSubtitle"
            Layout.alignment: Qt.AlignHCenter
            text: root.reading ? root.appModel.opener.progressText : "Glissez le scan du véhicule dans cette fenêtre."
            font.pixelSize: Theme.body
            color: Theme.secondaryText
        }
        Label {
            objectName: "timeLeft"
            Layout.alignment: Qt.AlignHCenter
            visible: root.reading
            text: root.appModel.opener.timeLeft
            font.pixelSize: Theme.callout
            color: Theme.secondaryText
        }
        ProminentButton {
            objectName: "chooseButton"
            Layout.alignment: Qt.AlignHCenter
            visible: !root.reading
            large: true
            text: "Choisir un PDF…"
            focus: !root.reading
            onClicked: root.appModel.opener.choose()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
        ProgressBar {
            objectName: "readingProgress"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 260
            visible: root.reading
            from: 0
            to: 1
            value: root.appModel.opener.progress
            Accessible.name: "Lecture du dossier"
            Accessible.description: root.appModel.opener.progressText
        }
        Button {
            objectName: "cancelReadingButton"
            Layout.alignment: Qt.AlignHCenter
            visible: root.reading
            text: "Annuler"
            onClicked: root.appModel.opener.cancel()
        }
    }
}
