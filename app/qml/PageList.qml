import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Folvan
import Folvan as Folvan

// The review screen's list of pages: thumbnail, "Page n  ·  state" and the destination or reason,
// coloured by state. Its current row is the model's selection; the arrow keys move it.
ListView {
    id: list
    objectName: "pageList"

    required property AppModel appModel

    clip: true
    model: list.appModel.review.pageList
    keyNavigationEnabled: true
    activeFocusOnTab: true
    boundsBehavior: Flickable.StopAtBounds
    highlightMoveDuration: 0
    Accessible.role: Accessible.List
    Accessible.name: "Pages du scan"
    ScrollBar.vertical: ScrollBar {}

    // Rows follow the model's order of pages; the selection is a page index.
    function follow() {
        const row = list.appModel.review.pageList.rowOf(list.appModel.review.selection)
        if (row !== currentIndex)
            currentIndex = row
    }

    // Home and End go to the first and last page; Page Up and Page Down by as many rows as show.
    function moveBy(rows) {
        if (count > 0)
            currentIndex = Math.max(0, Math.min(count - 1, currentIndex + rows))
    }
    readonly property int rowsShown: Math.max(1, Math.floor(height / Math.max(1, currentItem ? currentItem.height : 1)))
    Keys.onPressed: event => {
        if (event.modifiers !== Qt.NoModifier)
            return
        if (event.key === Qt.Key_Home)
            moveBy(-count)
        else if (event.key === Qt.Key_End)
            moveBy(count)
        else if (event.key === Qt.Key_PageUp)
            moveBy(-rowsShown)
        else if (event.key === Qt.Key_PageDown)
            moveBy(rowsShown)
        else
            return
        event.accepted = true
    }

    Component.onCompleted: follow()
    onCountChanged: follow()
    onCurrentIndexChanged: {
        const page = list.appModel.review.pageList.pageAt(currentIndex)
        if (page >= 0 && page !== list.appModel.review.selection)
            list.appModel.review.selection = page
    }
    Connections {
        target: list.appModel.review
        function onSelectionChanged() {
            list.follow()
        }
    }

    delegate: Rectangle {
        id: row
        objectName: "pageRow"

        required property int index
        required property int pageIndex
        required property string stateWord
        required property string detail
        required property string fixes
        required property string kind
        required property bool excluded
        required property string thumbnail

        width: ListView.view.width
        Accessible.role: Accessible.ListItem
        Accessible.name: "Page " + (row.pageIndex + 1) + ", " + row.stateWord + ", " + row.detail
        Accessible.selected: row.ListView.isCurrentItem
        Accessible.selectable: true
        implicitHeight: rowContent.implicitHeight + 6
        color: excluded ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.08)
             : kind === "unclassified" ? Folvan.Palette.amberBack : "transparent"

        Rectangle {
            anchors.fill: parent
            visible: row.ListView.isCurrentItem
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, row.ListView.view.activeFocus ? 0.22 : 0.12)
            border.color: row.ListView.view.activeFocus ? Theme.accent : "transparent"
            border.width: 1
            radius: 3
        }

        RowLayout {
            id: rowContent
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Item {
                Layout.preferredWidth: 52
                Layout.preferredHeight: 62

                Rectangle {
                    anchors.fill: parent
                    visible: thumb.status !== Image.Ready
                    color: Qt.rgba(0.5, 0.5, 0.5, 0.2)
                }
                Image {
                    id: thumb
                    objectName: "thumbnail"
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectFit
                    source: row.thumbnail
                    asynchronous: false
                    cache: false
                    smooth: true
                    mipmap: true
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3

                Label {
                    objectName: "pageLine1"
                    Layout.fillWidth: true
                    text: "Page " + (row.pageIndex + 1) + "  ·  " + row.stateWord
                    font.pixelSize: Theme.body
                    font.bold: true
                    color: Theme.text
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "pageLine2"
                    Layout.fillWidth: true
                    text: row.detail
                    font.pixelSize: Theme.caption
                    color: row.excluded ? Theme.red
                         : row.kind === "unclassified" ? Folvan.Palette.amber : Folvan.Palette.green
                    elide: Text.ElideMiddle
                }
                Label {
                    objectName: "pageFixes"
                    Layout.fillWidth: true
                    // A page set aside by the scan already says why on the line above.
                    visible: text !== "" && text !== row.detail
                    text: row.fixes
                    font.pixelSize: Theme.caption
                    color: Theme.secondaryText
                    elide: Text.ElideRight
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            onClicked: {
                row.ListView.view.currentIndex = row.index
                row.ListView.view.forceActiveFocus()
            }
        }
    }
}
