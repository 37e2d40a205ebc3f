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
    // The review's commands (menus and shortcuts), which this screen carries out.
    required property ReviewActions actions

    property bool naming: false
    property bool zoom: false

    readonly property CurrentPage current: root.appModel.review.current
    readonly property bool hasCurrent: root.appModel.review.hasCurrent
    readonly property bool discarded: hasCurrent && current.excluded

    function previousPage() {
        pageList.decrementCurrentIndex()
    }
    function nextPage() {
        pageList.incrementCurrentIndex()
    }
    function openDocumentMenu() {
        if (documentButton.enabled)
            documentMenu.openOnCurrent()
    }
    function rename() {
        naming = true
    }
    function enlarge() {
        zoom = true
    }

    Connections {
        target: root.actions
        function onPreviousPageAsked() {
            root.previousPage()
        }
        function onNextPageAsked() {
            root.nextPage()
        }
        function onDocumentMenuAsked() {
            root.openDocumentMenu()
        }
        function onRenameAsked() {
            root.rename()
        }
        function onEnlargeAsked() {
            root.enlarge()
        }
        function onUnsortedAsked() {
            unsortedAlert.open()
        }
    }

    // Asked before the pages without a document are written apart, as "NAME - À classer.pdf".
    Alert {
        id: unsortedAlert
        objectName: "unsortedAlert"
        title: root.appModel.review.unsortedQuestion
        defaultButton: unsortedCreateButton
        onClosed: pageList.forceActiveFocus()

        Button {
            objectName: "cancelUnsortedButton"
            text: "Annuler"
            onClicked: unsortedAlert.close()
        }
        Button {
            id: unsortedCreateButton
            objectName: "unsortedCreateButton"
            text: "Créer"
            onClicked: {
                unsortedAlert.close()
                root.appModel.output.generate()
            }
        }
    }

    Component.onCompleted: {
        root.actions.view = root
        pageList.forceActiveFocus()
    }
    Component.onDestruction: {
        if (root.actions.view === root)
            root.actions.view = null
    }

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
                    placeholderText: "Numéro, nom et immatriculation"
                    Accessible.name: "Nom commun"
                    Accessible.description: root.appModel.vehicleProblem || placeholderText
                    font.pixelSize: Theme.body
                    font.bold: true
                    // Marked while the name cannot name the files.
                    readonly property bool refused: root.appModel.vehicleProblem !== ""
                    color: refused ? Theme.red : Theme.text
                    onTextEdited: root.appModel.vehicle = text

                    Rectangle {
                        objectName: "vehicleRefusedFrame"
                        anchors.fill: parent
                        visible: vehicleField.refused
                        color: "transparent"
                        border.color: Theme.red
                        border.width: 2
                        radius: 3
                    }
                    Keys.onReturnPressed: pageList.forceActiveFocus()
                    Keys.onEnterPressed: pageList.forceActiveFocus()
                }
                Label {
                    objectName: "vehicleProblem"
                    visible: text !== ""
                    text: root.appModel.vehicleProblem
                    font.pixelSize: Theme.caption
                    color: Theme.red
                }
                Label {
                    objectName: "vehicleNote"
                    visible: text !== ""
                    text: root.appModel.vehicleNote
                    font.pixelSize: Theme.caption
                    color: Folvan.Palette.amber
                }
                Label {
                    objectName: "sourceLine"
                    text: "Source · " + root.appModel.opener.sourceName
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
                        Label {
                            objectName: "previewFixes"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: root.hasCurrent ? root.current.fixes : ""
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryText
                        }
                        HelpButton {
                            objectName: "tiltLeftButton"
                            help: "Redresser la page d’un demi-degré vers la gauche"
                            enabled: !root.appModel.busy
                            text: "−0,5°"
                            onClicked: root.appModel.review.tilt(-1)
                        }
                        HelpButton {
                            objectName: "tiltRightButton"
                            help: "Redresser la page d’un demi-degré vers la droite"
                            enabled: !root.appModel.busy
                            text: "+0,5°"
                            onClicked: root.appModel.review.tilt(1)
                        }
                        HelpButton {
                            objectName: "rotateLeftButton"
                            help: "Tourner la page d’un quart de tour vers la gauche"
                            keys: KeyNames.text(root.actions.turnLeft.shortcut)
                            enabled: !root.appModel.busy
                            contentItem: RotateIcon {
                                clockwise: false
                                color: parent.enabled ? Theme.text : Theme.secondaryText
                            }
                            onClicked: root.actions.turnLeft.trigger()
                        }
                        HelpButton {
                            objectName: "rotateRightButton"
                            help: "Tourner la page d’un quart de tour vers la droite (deux fois pour la retourner)"
                            keys: KeyNames.text(root.actions.turnRight.shortcut)
                            enabled: !root.appModel.busy
                            contentItem: RotateIcon {
                                clockwise: true
                                color: parent.enabled ? Theme.text : Theme.secondaryText
                            }
                            onClicked: root.actions.turnRight.trigger()
                        }
                        Button {
                            objectName: "zoomButton"
                            focusPolicy: Qt.TabFocus
                            text: "Agrandir"
                            ToolTip.text: root.actions.help("Agrandir l’aperçu", root.actions.enlarge)
                            ToolTip.visible: hovered
                            ToolTip.delay: 500
                            Accessible.name: text
                            Accessible.description: ToolTip.text
                            onClicked: root.enlarge()
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        color: Theme.previewBack

                        PreviewImage {
                            anchors.fill: parent
                            source: root.hasCurrent ? root.current.preview : ""
                            Accessible.role: Accessible.Graphic
                            Accessible.name: "Aperçu de la page " + (root.hasCurrent ? root.current.number : "")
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
                            ToolTip.text: root.actions.help("Choisir le document", root.actions.documentMenu)
                            ToolTip.visible: hovered
                            ToolTip.delay: 500
                            Accessible.name: "Document : " + text
                            Accessible.description: ToolTip.text
                            onClicked: root.openDocumentMenu()

                            DocumentMenu {
                                id: documentMenu
                                objectName: "documentMenu"
                                y: documentButton.height
                                appModel: root.appModel
                                actions: root.actions
                                onRenameAsked: root.rename()
                            }
                        }
                        Button {
                            objectName: "toggleButton"
                            focusPolicy: Qt.TabFocus
                            text: root.discarded ? "Rétablir la page" : "Écarter la page"
                            palette.buttonText: root.discarded ? Folvan.Palette.green : Theme.red
                            ToolTip.text: root.actions.help(text, root.actions.toggleExcluded)
                            ToolTip.visible: hovered
                            ToolTip.delay: 500
                            Accessible.name: text
                            Accessible.description: ToolTip.text
                            onClicked: root.actions.toggleExcluded.trigger()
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
                text: root.appModel.status !== "" ? root.appModel.status : root.appModel.review.summary
                font.pixelSize: Theme.body
                color: Theme.secondaryText
            }
            ProminentButton {
                objectName: "createButton"
                enabled: root.appModel.review.canGenerate
                text: root.appModel.review.createLabel
                ToolTip.text: root.actions.help(text, root.actions.create)
                ToolTip.visible: hovered
                ToolTip.delay: 500
                Accessible.name: text
                Accessible.description: ToolTip.text
                onClicked: root.actions.create.trigger()
            }
        }
    }

    Loader {
        id: nameSheetLoader
        objectName: "nameSheetLoader"
        onLoaded: (item as NameSheet).open()
    }
    onNamingChanged: {
        if (naming)
            nameSheetLoader.setSource("NameSheet.qml", {"appModel": root.appModel})
        else
            nameSheetLoader.source = ""
    }
    Connections {
        target: nameSheetLoader.item as NameSheet
        function onClosed() {
            root.naming = false
            // Named from the enlarged view, the user goes back to it.
            const zoomed = zoomSheetLoader.item as ZoomSheet
            if (zoomed)
                zoomed.forceActiveFocus()
            else
                pageList.forceActiveFocus()
        }
    }

    Loader {
        id: zoomSheetLoader
        objectName: "zoomSheetLoader"
        active: root.zoom
        onLoaded: (item as ZoomSheet).open()
        Component.onCompleted: setSource("ZoomSheet.qml", {"appModel": root.appModel, "actions": root.actions})
    }
    Binding {
        target: zoomSheetLoader.item
        property: "pageNumber"
        value: root.hasCurrent ? root.current.number : 1
    }
    Binding {
        target: zoomSheetLoader.item
        property: "source"
        value: root.hasCurrent ? root.current.zoom : ""
    }
    Connections {
        target: zoomSheetLoader.item as ZoomSheet
        function onPreviousPage() {
            pageList.decrementCurrentIndex()
        }
        function onNextPage() {
            pageList.incrementCurrentIndex()
        }
        function onTurnLeft() {
            root.actions.turnLeft.trigger()
        }
        function onTurnRight() {
            root.actions.turnRight.trigger()
        }
        function onToggleExcluded() {
            root.actions.toggleExcluded.trigger()
        }
        function onRenameAsked() {
            root.rename()
        }
        function onClosed() {
            root.zoom = false
            pageList.forceActiveFocus()
        }
    }
}
