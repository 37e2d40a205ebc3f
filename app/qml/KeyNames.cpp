/*
 * Brings each accepted form of shortcut to a key sequence and prints that in native text; a value
 * of no known form leaves the sequence empty, hence "".
 */
#include "qml/KeyNames.h"

#include <QKeySequence>
#include <QMetaType>
#include <QVariantList>

namespace folvan {

QString KeyNames::text(const QVariant& shortcut) {
    if (shortcut.typeId() == QMetaType::QVariantList || shortcut.typeId() == QMetaType::QStringList) {
        const QVariantList all = shortcut.toList();
        return all.isEmpty() ? QString() : text(all.first());
    }
    QKeySequence sequence;
    // Text is tested before int because a QString also converts to int: "Ctrl+L" would become key
    // number 0.
    if (shortcut.typeId() == QMetaType::QKeySequence)
        sequence = shortcut.value<QKeySequence>();
    else if (shortcut.typeId() == QMetaType::QString)
        sequence = QKeySequence(shortcut.toString(), QKeySequence::PortableText);
    else if (shortcut.canConvert<int>())
        sequence = QKeySequence(static_cast<QKeySequence::StandardKey>(shortcut.toInt()));
    return sequence.toString(QKeySequence::NativeText);
}

} // namespace folvan
