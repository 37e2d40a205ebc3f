import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan
import Folvan as Folvan

// The review stage: the common name, the page list, the detail panel with the correction tools,
// and the footer with the summary and the create button.
Item {
    id: root
    objectName: "reviewView"

    required property AppModel appModel

    property bool naming: false
    property bool zoom: false

    readonly property var current: root.appModel.current
    readonly property bool hasCurrent: root.appModel.hasCurrent
    readonly property bool discarded: hasCurrent && current.kind === "discarded"

    Component.onCompleted: pageList.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Name bar
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 8

            Label {
                id: nameLabel
                Layout.preferredWidth: 110
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: Math.max(0, vehicleField.baselineOffset - baselineOffset)
                text: "Nom commun"
                font.pixelSize: Theme.body
                font.bold: true
                color: Theme.text
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4

                TextField {
                    id: vehicleField
                    objectName: "vehicleField"
                    Layout.fillWidth: true
                    text: root.appModel.vehicle
                    placeholderText: "Numéro, marque et immatriculation"
                    font.pixelSize: Theme.body
                    font.bold: true
                    onTextEdited: root.appModel.vehicle = text
                    Keys.onReturnPressed: pageList.forceActiveFocus()
                    Keys.onEnterPressed: pageList.forceActiveFocus()
                }
                Label {
                    objectName: "sourceLine"
                    text: "Source · " + root.appModel.sourceName
                    font.pixelSize: Theme.caption
                    color: Theme.secondaryText
                }
            }
        }

        // Split area
        SplitView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            orientation: Qt.Horizontal

            Rectangle {
                SplitView.minimumWidth: 300
                SplitView.preferredWidth: 380
                color: "white"

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 6

                    Label {
                        text: "Pages du scan"
                        font.pixelSize: Theme.body
                        font.bold: true
                        color: Theme.text
                    }
                    PageList {
                        id: pageList
                        appModel: root.appModel
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                    }
                }
            }

            Rectangle {
                objectName: "detailPanel"
                SplitView.minimumWidth: 380
                SplitView.fillWidth: true
                color: "white"

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10
                    visible: root.hasCurrent

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6

                        Label {
                            objectName: "previewTitle"
                            text: "Aperçu · Page " + (root.hasCurrent ? root.current.number : "")
                            font.pixelSize: Theme.body
                            font.bold: true
                            color: Theme.text
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        ToolButton {
                            objectName: "rotateLeftButton"
                            focusPolicy: Qt.TabFocus
                            readonly property string help: "Tourner la page d’un quart de tour vers la gauche"
                            enabled: !root.appModel.busy
                            contentItem: RotateIcon {
                                clockwise: false
                                color: parent.enabled ? Theme.text : Theme.secondaryText
                            }
                            ToolTip.text: help
                            ToolTip.visible: hovered
                            ToolTip.delay: 500
                            Accessible.name: help
                            onClicked: root.appModel.rotate(-90)
                        }
                        ToolButton {
                            objectName: "rotateRightButton"
                            focusPolicy: Qt.TabFocus
                            readonly property string help: "Tourner la page d’un quart de tour vers la droite (deux fois pour la retourner)"
                            enabled: !root.appModel.busy
                            contentItem: RotateIcon {
                                clockwise: true
                                color: parent.enabled ? Theme.text : Theme.secondaryText
                            }
                            ToolTip.text: help
                            ToolTip.visible: hovered
                            ToolTip.delay: 500
                            Accessible.name: help
                            onClicked: root.appModel.rotate(90)
                        }
                        Button {
                            objectName: "zoomButton"
                            focusPolicy: Qt.TabFocus
                            text: "Agrandir"
                            onClicked: root.zoom = true
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        color: Theme.previewBack

                        PreviewImage {
                            anchors.fill: parent
                            source: root.hasCurrent ? root.current.preview : ""
                        }
                        TapHandler {
                            onTapped: root.zoom = true
                        }
                    }

                    Label {
                        objectName: "destinationLine"
                        Layout.fillWidth: true
                        elide: Text.ElideMiddle
                        font.pixelSize: Theme.callout
                        text: root.hasCurrent ? root.current.destination : ""
                        color: root.discarded ? Theme.red : Folvan.Palette.ink
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Button {
                            id: documentButton
                            objectName: "documentMenuButton"
                            focusPolicy: Qt.TabFocus
                            Layout.maximumWidth: 320
                            enabled: !root.discarded
                            text: root.hasCurrent ? root.current.menuLabel : ""
                            contentItem: RowLayout {
                                spacing: 8
                                Label {
                                    Layout.fillWidth: true
                                    text: documentButton.text
                                    font: documentButton.font
                                    color: documentButton.enabled ? Theme.text : Theme.secondaryText
                                    elide: Text.ElideRight
                                }
                                Label {
                                    text: "▾"
                                    font: documentButton.font
                                    color: documentButton.enabled ? Theme.text : Theme.secondaryText
                                }
                            }
                            onClicked: documentMenu.open()

                            Menu {
                                id: documentMenu
                                objectName: "documentMenu"
                                y: documentButton.height

                                Instantiator {
                                    model: root.appModel.documentNames
                                    delegate: MenuItem {
                                        objectName: "documentMenuItem"
                                        required property string modelData
                                        text: modelData
                                        onTriggered: root.appModel.setType(modelData, false)
                                    }
                                    onObjectAdded: (index, object) => documentMenu.insertItem(index, object)
                                    onObjectRemoved: (index, object) => documentMenu.removeItem(object)
                                }
                                MenuSeparator {}
                                MenuItem {
                                    objectName: "renameItem"
                                    text: "Saisir ou modifier le nom…"
                                    onTriggered: root.naming = true
                                }
                            }
                        }
                        Button {
                            objectName: "toggleButton"
                            focusPolicy: Qt.TabFocus
                            text: root.discarded ? "Rétablir la page" : "Écarter la page"
                            palette.buttonText: root.discarded ? Folvan.Palette.green : Theme.red
                            onClicked: root.appModel.toggleExcluded()
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        // Footer
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8

            Label {
                objectName: "footerText"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: root.appModel.status !== "" ? root.appModel.status : root.appModel.summary
                font.pixelSize: Theme.body
                color: Theme.secondaryText
            }
            ProminentButton {
                objectName: "createButton"
                enabled: root.appModel.canGenerate
                text: root.appModel.documentCount === 1 ? "Créer le PDF"
                      : root.appModel.documentCount >= 2 ? "Créer les " + root.appModel.documentCount + " PDF"
                      : "Créer les PDF"
                onClicked: root.appModel.generate()
            }
        }
    }

    Loader {
        objectName: "nameSheetLoader"
        active: root.naming
        sourceComponent: NameSheet {
            appModel: root.appModel
            onClosed: {
                root.naming = false
                pageList.forceActiveFocus()
            }
            Component.onCompleted: open()
        }
    }

    Loader {
        objectName: "zoomSheetLoader"
        active: root.zoom
        sourceComponent: ZoomSheet {
            pageNumber: root.hasCurrent ? root.current.number : 1
            source: root.hasCurrent ? root.current.zoom : ""
            onClosed: {
                root.zoom = false
                pageList.forceActiveFocus()
            }
            Component.onCompleted: open()
        }
    }
}
