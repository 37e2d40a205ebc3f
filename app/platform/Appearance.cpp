/*
 * Sets Fusion for widgets and Qt Quick alike, with the style's own palette.
 */
#include "platform/Appearance.h"

#include <QApplication>
#include <QQuickStyle>
#include <QStyle>
#include <QStyleFactory>

namespace folvan::Appearance {

void forceLight() {
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    const QPalette light = fusion->standardPalette();
    QApplication::setStyle(fusion); // the application takes ownership
    QApplication::setPalette(light);
    // Takes effect only if set before QML importing Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

} // namespace folvan::Appearance
