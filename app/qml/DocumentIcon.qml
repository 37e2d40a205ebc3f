import QtQuick
import QtQuick.Shapes

// A page with a folded corner and lines of text: the result list's file icon.
Shape {
    id: icon
    property color color: "black"
    implicitWidth: 18
    implicitHeight: 22
    layer.enabled: true
    layer.samples: 4

    ShapePath {
        strokeColor: icon.color
        strokeWidth: 1.5
        fillColor: "transparent"
        joinStyle: ShapePath.RoundJoin
        startX: 2; startY: 1
        PathLine { x: 12; y: 1 }
        PathLine { x: 17; y: 6 }
        PathLine { x: 17; y: 21 }
        PathLine { x: 2; y: 21 }
        PathLine { x: 2; y: 1 }
        PathMove { x: 12; y: 1 }
        PathLine { x: 12; y: 6 }
        PathLine { x: 17; y: 6 }
    }
    ShapePath {
        strokeColor: icon.color
        strokeWidth: 1.5
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        startX: 5; startY: 10
        PathLine { x: 14; y: 10 }
        PathMove { x: 5; y: 13.5 }
        PathLine { x: 14; y: 13.5 }
        PathMove { x: 5; y: 17 }
        PathLine { x: 11; y: 17 }
    }
}
