pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan

// The screen of the home and reading stages: the invitation to drop a scan and the scans waiting in
// the scanner's folder, or the progress of the reading.
Item {
    id: root
    objectName: "homeView"

    required property AppModel appModel

    readonly property bool reading: root.appModel.stage === AppModel.Reading
    readonly property Inbox inbox: root.appModel.inbox
    readonly property bool showsInbox: !root.reading && root.inbox.folder !== ""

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
            focus: !root.reading && inboxList.count === 0
            onClicked: root.appModel.opener.choose()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
        ColumnLayout {
            objectName: "inboxPanel"
            visible: root.showsInbox
            Layout.topMargin: 18
            Layout.preferredWidth: 560
            spacing: 6

            Label {
                objectName: "inboxTitle"
                text: inboxList.count === 0 ? "Aucun scan en attente dans le dossier de numérisation"
                                            : "Scans en attente dans le dossier de numérisation"
                font.pixelSize: Theme.title2
                font.bold: true
                color: Theme.text
            }
            Label {
                objectName: "arrivingLine"
                visible: text !== ""
                text: root.inbox.arrivingText
                font.pixelSize: Theme.callout
                color: Theme.secondaryText
            }
            ListView {
                id: inboxList
                objectName: "inboxList"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 300)
                visible: count > 0
                clip: true
                focus: root.showsInbox && count > 0
                keyNavigationEnabled: true
                model: root.inbox.list
                Accessible.role: Accessible.List
                Accessible.name: "Scans en attente"
                Keys.onReturnPressed: root.inbox.open(currentIndex)
                Keys.onEnterPressed: root.inbox.open(currentIndex)

                delegate: ItemDelegate {
                    id: row
                    objectName: "inboxRow"
                    required property int index
                    required property string name
                    required property string fileName
                    required property string pagesText
                    required property string dateText
                    required property string reason

                    width: row.ListView.view.width
                    highlighted: row.ListView.isCurrentItem
                    Accessible.name: row.name + ", " + (row.reason !== "" ? row.reason : row.pagesText) + ", " + row.dateText
                    onClicked: {
                        row.ListView.view.currentIndex = row.index
                        row.ListView.view.forceActiveFocus()
                        root.inbox.open(row.index)
                    }

                    contentItem: ColumnLayout {
                        spacing: 2
                        Label {
                            objectName: "inboxName"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: row.name
                            font.pixelSize: Theme.body
                            font.bold: true
                            color: Theme.text
                        }
                        Label {
                            objectName: "inboxDetails"
                            Layout.fillWidth: true
                            elide: Text.ElideMiddle
                            text: row.fileName + (row.pagesText !== "" ? " · " + row.pagesText : "") + " · " + row.dateText
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryText
                        }
                        Label {
                            objectName: "inboxReason"
                            Layout.fillWidth: true
                            visible: row.reason !== ""
                            wrapMode: Text.Wrap
                            text: row.reason
                            font.pixelSize: Theme.caption
                            color: Theme.red
                        }
                    }
                }
            }
        }
        ProgressBar {
            objectName: "readingProgress"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 260
            visible: root.reading
            from: 0
            to: 1
            value: root.appModel.opener.progress
            // Moving while the first page is read, before any page is done.
            indeterminate: value === 0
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
