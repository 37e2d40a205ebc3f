import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan

// The enlarged preview of the current page, 1900 pixels on its long side, one pixel per pixel,
// scrollable both ways. Rendered once when the sheet opens.
Sheet {
    id: sheet
    objectName: "zoomSheet"

    // The current page's number and the image provider address of its enlarged rendering
    // ("" when there is no current page).
    property int pageNumber: 1
    property string source

    width: Math.min(Math.max(800, parent ? parent.width - 80 : 800), parent ? parent.width - 24 : 800)
    height: Math.min(Math.max(700, parent ? parent.height - 80 : 700), parent ? parent.height - 24 : 700)

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12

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
                objectName: "closeZoomButton"
                text: "Fermer"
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
                anchors.fill: parent
                contentWidth: Math.max(image.width, width)
                contentHeight: Math.max(image.height, height)
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                }
                ScrollBar.horizontal: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                }

                Image {
                    id: image
                    objectName: "zoomPicture"
                    x: Math.max(0, (flick.width - width) / 2)
                    y: Math.max(0, (flick.height - height) / 2)
                    asynchronous: false
                    cache: false
                    smooth: false
                }
            }
            BusyIndicator {
                anchors.centerIn: parent
                running: image.status !== Image.Ready
                visible: running
            }
        }
    }

    // Rendered once per opening: later changes of the page do not reach the sheet.
    Component.onCompleted: image.source = sheet.source
}
