import QtQuick
import QtQuick.Controls

// The preview of one page, rendered at 1050 pixels on its long side each time the page record
// changes, scaled to fit with 8 pixels of padding; a spinner while there is no image.
Item {
    id: root
    objectName: "previewImage"

    // The image provider address of the page record to show ("" when none).
    property string source

    Image {
        id: image
        objectName: "previewPicture"
        anchors.fill: parent
        anchors.margins: 8
        fillMode: Image.PreserveAspectFit
        asynchronous: false
        cache: false
        smooth: true
        mipmap: true
        source: root.source
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: image.status !== Image.Ready
        visible: running
    }
}
