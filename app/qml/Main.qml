import QtQuick
import QtQuick.Controls
import QtQuick.Window

ApplicationWindow {
    width: 1000
    height: 700
    minimumWidth: 820
    minimumHeight: 580
    visible: true
    title: "Folvan"

    Label {
        anchors.centerIn: parent
        text: "Déposez un dossier PDF"
        font.pixelSize: 24
        font.bold: true
    }
}
