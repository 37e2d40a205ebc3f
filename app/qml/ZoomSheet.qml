import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan

// The enlarged preview of the current page, rendered at 1900 pixels on its long side. It opens
// fitted to the sheet; Ctrl+wheel, Ctrl++ and Ctrl+- zoom around the pointer or the middle, Ctrl+0
// fits again; the arrows ask for the previous or next page, which the sheet then shows at the same
// zoom. The page's document is chosen there too, from the review's document menu (Ctrl+D).
Sheet {
    id: sheet
    objectName: "zoomSheet"

    required property AppModel appModel
    required property ReviewActions actions

    // The current page's number and the image provider address of its enlarged rendering
    // ("" when there is no current page).
    property int pageNumber: 1
    property string source

    // Fitted to the viewport, or `factor` screen pixels per image pixel.
    property bool fitted: true
    property real factor: 1
    readonly property real fitScale: image.implicitWidth > 0 && image.implicitHeight > 0
                                     ? Math.min(flick.width / image.implicitWidth,
                                                flick.height / image.implicitHeight)
                                     : 1
    readonly property real zoomScale: fitted ? fitScale : factor
    readonly property real minimumScale: Math.min(fitScale, 0.1)
    readonly property real maximumScale: 4
    readonly property real step: 1.25

    signal previousPage
    signal nextPage
    // The review's turn and discard keys, asked of the review while the enlarged page is shown.
    signal turnLeft
    signal turnRight
    signal toggleExcluded
    // "Autre document…" was chosen in the document menu.
    signal renameAsked

    readonly property bool canChooseDocument: appModel.review.hasCurrent && !appModel.review.current.excluded
    function openDocumentMenu() {
        if (canChooseDocument)
            documentMenu.openOnCurrent()
    }

    // Zooms by `ratio`, keeping the image point under (x, y) of the viewport where it is.
    function zoomBy(ratio, x, y) {
        const from = zoomScale
        const to = Math.max(minimumScale, Math.min(maximumScale, from * ratio))
        if (to === from)
            return
        const px = (flick.contentX + x - image.x) / from
        const py = (flick.contentY + y - image.y) / from
        factor = to
        fitted = false
        flick.returnToBounds()
        flick.contentX = Math.max(0, Math.min(flick.contentWidth - flick.width, px * to + image.x - x))
        flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, py * to + image.y - y))
    }
    function zoomIn() {
        zoomBy(step, flick.width / 2, flick.height / 2)
    }
    function zoomOut() {
        zoomBy(1 / step, flick.width / 2, flick.height / 2)
    }
    function fit() {
        fitted = true
        flick.contentX = 0
        flick.contentY = 0
    }

    width: Math.min(Math.max(800, parent ? parent.width - 80 : 800), parent ? parent.width - 24 : 800)
    height: Math.min(Math.max(700, parent ? parent.height - 80 : 700), parent ? parent.height - 24 : 700)

    // Built with the popup rather than deferred as a style's content would be: it holds ids.
    contentItem: sheet.body
    readonly property ColumnLayout body: ColumnLayout {
        spacing: 8
        focus: true

        Keys.onPressed: event => {
            if (event.modifiers & ~Qt.KeypadModifier)
                return
            if (event.key === Qt.Key_Left || event.key === Qt.Key_Up) {
                sheet.previousPage()
                event.accepted = true
            } else if (event.key === Qt.Key_Right || event.key === Qt.Key_Down) {
                sheet.nextPage()
                event.accepted = true
            }
        }

        Shortcut {
            sequences: ["Ctrl++", "Ctrl+="]
            onActivated: sheet.zoomIn()
        }
        Shortcut {
            sequence: "Ctrl+-"
            onActivated: sheet.zoomOut()
        }
        Shortcut {
            sequence: "Ctrl+0"
            onActivated: sheet.fit()
        }
        Shortcut {
            sequence: "Ctrl+L"
            onActivated: sheet.turnLeft()
        }
        Shortcut {
            sequence: "Ctrl+R"
            onActivated: sheet.turnRight()
        }
        Shortcut {
            sequence: "Del"
            onActivated: sheet.toggleExcluded()
        }
        Shortcut {
            sequence: sheet.actions.documentMenu.shortcut
            onActivated: sheet.openDocumentMenu()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            spacing: 6

            Label {
                objectName: "zoomTitle"
                text: "Aperçu · Page " + sheet.pageNumber
                font.pixelSize: Theme.body
                font.bold: true
                color: Theme.text
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                id: documentButton
                objectName: "zoomDocumentButton"
                focusPolicy: Qt.TabFocus
                Layout.maximumWidth: 260
                enabled: sheet.canChooseDocument
                text: sheet.appModel.review.hasCurrent ? sheet.appModel.review.current.menuLabel + "  ▾" : ""
                ToolTip.text: sheet.actions.help("Choisir le document", sheet.actions.documentMenu)
                ToolTip.visible: hovered
                ToolTip.delay: 500
                Accessible.name: "Document : " + text
                Accessible.description: ToolTip.text
                onClicked: sheet.openDocumentMenu()

                DocumentMenu {
                    id: documentMenu
                    objectName: "zoomDocumentMenu"
                    y: documentButton.height
                    appModel: sheet.appModel
                    actions: sheet.actions
                    onRenameAsked: sheet.renameAsked()
                }
            }
            ToolSeparator {}
            HelpButton {
                objectName: "previousPageButton"
                text: "‹"
                help: "Page précédente"
                keys: "←"
                onClicked: sheet.previousPage()
            }
            HelpButton {
                objectName: "nextPageButton"
                text: "›"
                help: "Page suivante"
                keys: "→"
                onClicked: sheet.nextPage()
            }
            ToolSeparator {}
            HelpButton {
                objectName: "zoomOutButton"
                text: "−"
                help: "Réduire"
                keys: "Ctrl+-"
                onClicked: sheet.zoomOut()
            }
            Label {
                objectName: "zoomPercent"
                Layout.preferredWidth: 48
                horizontalAlignment: Text.AlignHCenter
                text: Math.round(sheet.zoomScale * 100) + " %"
                font.pixelSize: Theme.callout
                color: Theme.secondaryText
                Accessible.name: "Zoom " + text
            }
            HelpButton {
                objectName: "zoomInButton"
                text: "+"
                help: "Agrandir"
                keys: "Ctrl++"
                onClicked: sheet.zoomIn()
            }
            HelpButton {
                objectName: "fitButton"
                text: "Ajuster"
                help: "Ajuster à la fenêtre"
                keys: "Ctrl+0"
                enabled: !sheet.fitted
                onClicked: sheet.fit()
            }
            ToolSeparator {}
            Button {
                objectName: "closeZoomButton"
                focusPolicy: Qt.TabFocus
                text: "Fermer"
                ToolTip.text: "Fermer l’aperçu (Échap)"
                ToolTip.visible: hovered
                ToolTip.delay: 500
                Accessible.name: text
                Accessible.description: ToolTip.text
                onClicked: sheet.close()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            color: Theme.previewBack
            clip: true

            Flickable {
                id: flick
                objectName: "zoomView"
                anchors.fill: parent
                contentWidth: Math.max(image.width, width)
                contentHeight: Math.max(image.height, height)
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.Graphic
                Accessible.name: "Aperçu agrandi de la page " + sheet.pageNumber
                ScrollBar.vertical: ScrollBar {
                    policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }
                ScrollBar.horizontal: ScrollBar {
                    policy: flick.contentWidth > flick.width ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                Image {
                    id: image
                    objectName: "zoomPicture"
                    width: implicitWidth * sheet.zoomScale
                    height: implicitHeight * sheet.zoomScale
                    x: Math.max(0, (flick.width - width) / 2)
                    y: Math.max(0, (flick.height - height) / 2)
                    // Rendered on a worker: moving through the pages never freezes the window.
                    asynchronous: true
                    cache: false
                    smooth: true
                    mipmap: true
                    source: sheet.source
                    onStatusChanged: {
                        if (status === Image.Ready) {
                            flick.contentX = 0
                            flick.contentY = 0
                        }
                    }
                }

                WheelHandler {
                    target: null
                    acceptedModifiers: Qt.ControlModifier
                    onWheel: event => {
                        const ratio = Math.pow(sheet.step, event.angleDelta.y / 120)
                        sheet.zoomBy(ratio, point.position.x - flick.contentX, point.position.y - flick.contentY)
                    }
                }
            }
            BusyIndicator {
                anchors.centerIn: parent
                running: image.status !== Image.Ready
                visible: running
            }
        }
    }
}
