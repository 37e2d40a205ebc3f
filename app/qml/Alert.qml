import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan

// A small modal question or message: bold title, optional message, buttons on the right.
// Escape closes it; Return presses `defaultButton`.
Popup {
    id: alert

    property string title
    property string message
    property Button defaultButton
    default property alias buttons: buttonRow.data

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 380
    modal: true
    dim: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    z: 100

    background: Rectangle {
        color: "white"
        radius: 10
        border.color: Theme.separator
    }

    // Built with the popup rather than deferred as a style's content would be: it holds ids.
    contentItem: alert.body
    readonly property ColumnLayout body: ColumnLayout {
        spacing: 12
        focus: true
        Keys.onReturnPressed: alert.pressDefault()
        Keys.onEnterPressed: alert.pressDefault()

        Label {
            objectName: "alertTitle"
            Layout.fillWidth: true
            text: alert.title
            font.bold: true
            font.pixelSize: Theme.body
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "alertMessage"
            Layout.fillWidth: true
            visible: alert.message !== ""
            text: alert.message
            font.pixelSize: Theme.body
            wrapMode: Text.Wrap
        }
        RowLayout {
            id: buttonRow
            Layout.alignment: Qt.AlignRight
            spacing: 8
        }
    }

    function pressDefault() {
        if (defaultButton && defaultButton.enabled)
            defaultButton.clicked()
    }
}
