import QtQuick
import QtQuick.Shapes

// A circular arrow: a quarter turn to the left (clockwise false) or to the right.
Shape {
    id: icon
    property bool clockwise: true
    property color color: "black"
    implicitWidth: 18
    implicitHeight: 18
    layer.enabled: true
    layer.samples: 4
    transform: Scale {
        origin.x: 9
        xScale: icon.clockwise ? 1 : -1
    }

    ShapePath {
        strokeColor: icon.color
        strokeWidth: 1.6
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        startX: 14.5; startY: 5.5
        PathArc { x: 15; y: 11.5; radiusX: 6.3; radiusY: 6.3; useLargeArc: true; direction: PathArc.Counterclockwise }
    }
    ShapePath {
        strokeColor: icon.color
        strokeWidth: 1.6
        fillColor: icon.color
        joinStyle: ShapePath.RoundJoin
        startX: 15.5; startY: 2
        PathLine { x: 15.5; y: 6.5 }
        PathLine { x: 11; y: 6.5 }
        PathLine { x: 15.5; y: 2 }
    }
}
