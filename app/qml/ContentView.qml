import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan
import Folvan as Folvan

// The main window's content: the header, the current stage's screen, the update banner, the
// drop target with its outline, the settings sheet, the "Folvan" alert, the questions before
// opening another scan or quitting over unsaved work, and the one before saving over files of the
// same names.
Item {
    id: root
    objectName: "contentView"

    required property AppModel appModel
    required property UpdateNotice updater
    required property SettingsController settings
    required property Shell shell
    // The review's commands, handed to the review screen.
    required property ReviewActions reviewActions

    property bool dropping: false
    // The file dragged over the window is of another kind: refused at the border, with the reason.
    property bool dropRefused: false
    // The settings sheet is shown: the header's "Réglages" and the menu's "Réglages…" set it.
    property bool settingsShown: false

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "header"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 20
            color: Folvan.Palette.ink

            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                spacing: 12

                Image {
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Folvan"
                    source: "qrc:/icons/folvan.png"
                    sourceSize.width: 72
                    sourceSize.height: 72
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    smooth: true
                    mipmap: true
                }
                Label {
                    text: "Folvan"
                    font.pixelSize: Theme.title2
                    font.bold: true
                    color: "white"
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "settingsButton"
                    text: "Réglages"
                    ToolTip.text: "Réglages (" + KeyNames.text(Qt.platform.os === "osx" ? StandardKey.Preferences : "Ctrl+,") + ")" // qmllint disable unqualified
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    Accessible.name: text
                    Accessible.description: ToolTip.text
                    onClicked: root.settingsShown = true
                }
                Button {
                    objectName: "headerOpenButton"
                    text: "Ouvrir un PDF…"
                    visible: root.appModel.stage === AppModel.Review || root.appModel.stage === AppModel.Result
                    enabled: !root.appModel.busy
                    ToolTip.text: "Ouvrir un PDF (" + KeyNames.text(StandardKey.Open) + ")" // qmllint disable unqualified
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    Accessible.name: text
                    Accessible.description: ToolTip.text
                    onClicked: root.appModel.opener.choose()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Folvan.Palette.paper

            Loader {
                id: screen
                objectName: "stageScreen"
                anchors.fill: parent
                focus: true

                // The current stage's screen, built with its inputs when the stage calls for
                // another one.
                readonly property string file: root.appModel.stage === AppModel.Review ? "ReviewView.qml"
                                               : root.appModel.stage === AppModel.Result ? "ResultView.qml"
                                               : "HomeView.qml"
                property string shown
                function show() {
                    if (shown === file)
                        return
                    shown = file
                    const inputs = {"appModel": root.appModel}
                    if (file === "ReviewView.qml")
                        inputs.actions = root.reviewActions
                    setSource(file, inputs)
                }
                onFileChanged: show()
                Component.onCompleted: show()
            }
        }

        Rectangle {
            objectName: "updateBanner"
            Layout.fillWidth: true
            visible: root.updater.hasMessage
            implicitHeight: bannerRow.implicitHeight + 12
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)

            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                spacing: 8

                Label {
                    objectName: "updateMessage"
                    text: root.updater.message
                    font.pixelSize: Theme.callout
                }
                Label {
                    objectName: "updateLink"
                    readonly property string address: String(root.updater.link)
                    visible: address !== ""
                    text: "<a href=\"" + address + "\">Télécharger</a>"
                    Accessible.role: Accessible.Link
                    Accessible.name: "Télécharger"
                    textFormat: Text.StyledText
                    linkColor: Theme.accent
                    font.pixelSize: Theme.callout
                    onLinkActivated: link => Qt.openUrlExternally(link)

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }
    }

    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => {
            drag.accepted = drag.hasUrls
            root.dropRefused = drag.hasUrls && drag.urls.length > 0
                    && !/\.pdf$/i.test(drag.urls[0].toString())
            root.dropping = drag.hasUrls && !root.dropRefused
        }
        onExited: {
            root.dropping = false
            root.dropRefused = false
        }
        onDropped: drop => {
            const refused = root.dropRefused
            root.dropping = false
            root.dropRefused = false
            if (refused || root.appModel.busy || !drop.hasUrls || drop.urls.length === 0) {
                drop.accepted = false
                return
            }
            drop.acceptProposedAction()
            root.shell.drop(drop.urls)
        }
    }

    Rectangle {
        objectName: "dropOutline"
        anchors.fill: parent
        anchors.margins: 4
        radius: 8
        color: "transparent"
        border.color: Folvan.Palette.green
        border.width: 3
        visible: root.dropping
    }
    Rectangle {
        objectName: "dropRefusal"
        anchors.fill: parent
        anchors.margins: 4
        radius: 8
        color: "transparent"
        border.color: Theme.red
        border.width: 3
        visible: root.dropRefused

        Label {
            objectName: "dropRefusalText"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            padding: 8
            text: "Ce fichier n’est pas un PDF."
            color: "white"
            font.pixelSize: Theme.body
            font.bold: true
            background: Rectangle {
                color: Theme.red
                radius: 6
            }
        }
    }

    Loader {
        id: settingsLoader
        objectName: "settingsSheetLoader"
        onLoaded: (item as Sheet).open()
    }
    onSettingsShownChanged: {
        if (settingsShown)
            settingsLoader.setSource("SettingsSheet.qml", {"controller": root.settings})
        else
            settingsLoader.source = ""
    }
    Connections {
        target: settingsLoader.item as Sheet
        function onClosed() {
            root.settingsShown = false
        }
    }

    Alert {
        id: errorAlert
        objectName: "errorAlert"
        title: "Folvan"
        message: root.appModel.error
        defaultButton: okButton
        onClosed: root.appModel.error = ""

        Button {
            id: okButton
            objectName: "errorOkButton"
            text: "OK"
            onClicked: errorAlert.close()
        }
    }

    // Another scan asked for over unsaved work: kept until the user answers.
    Alert {
        id: openAlert
        objectName: "openAlert"
        title: "Ouvrir un autre PDF ?"
        message: root.appModel.opener.question
        defaultButton: cancelOpen
        // Closed by Échap or "Annuler": the review stays (a question already answered is not).
        onClosed: root.appModel.opener.answer(false)

        Button {
            id: cancelOpen
            objectName: "cancelOpenButton"
            text: "Annuler"
            onClicked: openAlert.close()
        }
        Button {
            objectName: "confirmOpenButton"
            text: "Ouvrir"
            palette.buttonText: Theme.red
            onClicked: {
                root.appModel.opener.answer(true)
                openAlert.close()
            }
        }
    }

    // Quitting over unsaved work: kept until the user answers.
    Alert {
        id: quitAlert
        objectName: "quitAlert"
        title: "Quitter Folvan ?"
        message: root.appModel.output.quitQuestion
        defaultButton: cancelQuit
        // Closed by Échap or "Annuler": the window stays (a question already answered is not).
        onClosed: root.appModel.output.answerQuit(false)

        Button {
            id: cancelQuit
            objectName: "cancelQuitButton"
            text: "Annuler"
            onClicked: quitAlert.close()
        }
        Button {
            objectName: "confirmQuitButton"
            text: "Quitter"
            palette.buttonText: Theme.red
            onClicked: {
                root.appModel.output.answerQuit(true)
                quitAlert.close()
            }
        }
    }

    // Saving into a folder that holds files of the same names: one choice for the whole set.
    Alert {
        id: saveAlert
        objectName: "saveAlert"
        title: "Fichiers déjà présents"
        message: root.appModel.output.saveQuestion
        defaultButton: cancelSave
        // Closed by Échap or "Annuler": nothing is written (a question already answered is not).
        onClosed: root.appModel.output.answerSave(OutputSession.Cancel)

        Button {
            id: cancelSave
            objectName: "cancelSaveButton"
            text: "Annuler"
            onClicked: saveAlert.close()
        }
        Button {
            objectName: "keepBothButton"
            text: "Garder les deux"
            onClicked: {
                root.appModel.output.answerSave(OutputSession.KeepBoth)
                saveAlert.close()
            }
        }
        Button {
            objectName: "replaceButton"
            visible: root.appModel.output.replaceLabel !== ""
            text: root.appModel.output.replaceLabel
            palette.buttonText: Theme.red
            onClicked: {
                root.appModel.output.answerSave(OutputSession.Replace)
                saveAlert.close()
            }
        }
    }

    Connections {
        target: root.appModel.output
        function onQuitQuestionChanged() {
            if (root.appModel.output.quitQuestion !== "")
                quitAlert.open()
        }
        function onSaveQuestionChanged() {
            if (root.appModel.output.saveQuestion !== "")
                saveAlert.open()
        }
    }

    Connections {
        target: root.appModel
        function onErrorChanged() {
            if (root.appModel.hasError)
                errorAlert.open()
        }
    }
    Connections {
        target: root.appModel.opener
        function onQuestionChanged() {
            if (root.appModel.opener.question !== "")
                openAlert.open()
        }
        function onPasswordRequestChanged() {
            if (root.appModel.opener.passwordRequest !== "") {
                passwordField.text = ""
                passwordSheet.open()
            }
        }
    }

    // The password of a locked PDF: given to the reading only, then forgotten by the field.
    Sheet {
        id: passwordSheet
        objectName: "passwordSheet"
        onOpened: passwordField.forceActiveFocus()
        onClosed: {
            passwordField.text = ""
            root.appModel.opener.dropPassword() // nothing once the password was given
        }

        function unlock() {
            const password = passwordField.text
            passwordField.text = ""
            root.appModel.opener.unlock(password)
            passwordSheet.close()
        }

        contentItem: passwordSheet.body
        readonly property ColumnLayout body: ColumnLayout {
            spacing: 12
            Label {
                objectName: "passwordRequest"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 20
                Layout.maximumWidth: 400
                wrapMode: Text.Wrap
                text: root.appModel.opener.passwordRequest
                font.pixelSize: Theme.body
                font.bold: true
                color: Theme.text
            }
            TextField {
                id: passwordField
                objectName: "passwordField"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.preferredWidth: 400
                echoMode: TextInput.Password
                placeholderText: "Mot de passe du PDF"
                Accessible.name: "Mot de passe du PDF"
                font.pixelSize: Theme.body
                Keys.onReturnPressed: passwordSheet.unlock()
                Keys.onEnterPressed: passwordSheet.unlock()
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
                    objectName: "cancelPasswordButton"
                    text: "Annuler"
                    onClicked: passwordSheet.close()
                }
                ProminentButton {
                    objectName: "unlockButton"
                    text: "Ouvrir"
                    enabled: passwordField.text !== ""
                    onClicked: passwordSheet.unlock()
                }
            }
        }
    }
    Component.onCompleted: {
        if (root.appModel.hasError)
            errorAlert.open()
    }
}
