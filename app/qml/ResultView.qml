import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan
import Folvan as Folvan

// The result stage: the PDFs produced, each draggable out of the window, and the three actions.
Item {
    id: root
    objectName: "resultView"

    required property AppModel appModel

    FileDrag {
        id: fileDrag
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 10

        Label {
            text: "PDF prêts à exporter"
            font.pixelSize: Theme.title
            font.bold: true
            color: Theme.text
        }
        Label {
            Layout.fillWidth: true
            text: "Glissez un fichier vers le gestionnaire de fichiers ou une autre application, ou enregistrez le lot complet."
            wrapMode: Text.Wrap
            font.pixelSize: Theme.body
            color: Theme.secondaryText
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "white"
            border.color: Theme.separator
            radius: 6

            ListView {
                id: outputs
                objectName: "outputList"
                anchors.fill: parent
                anchors.margins: 6
                clip: true
                model: root.appModel.output.list
                focus: true
                keyNavigationEnabled: true
                Accessible.role: Accessible.List
                Accessible.name: "PDF prêts à exporter"
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: row
                    required property int index
                    required property string path
                    required property string fileName
                    required property string pagesLabel

                    objectName: "outputRow"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: row.fileName + ", " + row.pagesLabel + " du scan"
                    width: ListView.view.width
                    implicitHeight: rowContent.implicitHeight + 8

                    Rectangle {
                        anchors.fill: parent
                        radius: 4
                        color: row.ListView.isCurrentItem && row.ListView.view.activeFocus
                               ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15) : "transparent"
                    }
                    Row {
                        id: rowContent
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.leftMargin: 6
                        spacing: 8

                        DocumentIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            color: Folvan.Palette.green
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Label {
                                objectName: "outputName"
                                text: row.fileName
                                font.pixelSize: Theme.body
                                font.bold: true
                                color: Theme.text
                            }
                            Label {
                                objectName: "outputPages"
                                text: row.pagesLabel
                                font.pixelSize: Theme.caption
                                color: Theme.secondaryText
                            }
                        }
                    }
                    MouseArea {
                        id: dragArea
                        anchors.fill: parent
                        cursorShape: Qt.OpenHandCursor
                        property point origin
                        property bool dragging: false
                        onPressed: mouse => {
                            origin = Qt.point(mouse.x, mouse.y)
                            outputs.currentIndex = row.index
                        }
                        onPositionChanged: mouse => {
                            if (dragging || !pressed)
                                return
                            if (Math.abs(mouse.x - origin.x) + Math.abs(mouse.y - origin.y) < 6)
                                return
                            dragging = true
                            fileDrag.start(row, row.path)
                            dragging = false
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                objectName: "resultStatus"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: root.appModel.status !== "" ? root.appModel.status
                      : root.appModel.output.list.readyText
                font.pixelSize: Theme.body
                color: Theme.secondaryText
            }
            Button {
                objectName: "reviewAgainButton"
                text: "Revoir les pages"
                onClicked: root.appModel.stage = AppModel.Review
            }
            Button {
                objectName: "revealButton"
                text: "Afficher dans le gestionnaire de fichiers"
                onClicked: root.appModel.output.revealAll()
            }
            ProminentButton {
                objectName: "saveAllButton"
                text: "Enregistrer dans un dossier…"
                enabled: !root.appModel.busy
                ToolTip.text: "Enregistrer les PDF dans un dossier (" + KeyNames.text(StandardKey.Save) + ")" // qmllint disable unqualified
                ToolTip.visible: hovered
                ToolTip.delay: 500
                Accessible.name: text
                Accessible.description: ToolTip.text
                onClicked: root.appModel.output.saveAll()
            }
            Button {
                objectName: "nextScanButton"
                visible: root.appModel.inbox.hasNext
                text: "Suivant"
                enabled: !root.appModel.busy
                ToolTip.text: "Ouvrir le scan suivant du dossier de numérisation"
                ToolTip.visible: hovered
                ToolTip.delay: 500
                Accessible.name: text
                Accessible.description: ToolTip.text
                onClicked: root.appModel.inbox.openNext()
            }
        }
    }
}
