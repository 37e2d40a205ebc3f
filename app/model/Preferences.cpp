#include "model/Preferences.h"

#include <QSettings>

namespace folvan::Preferences {

namespace {
const auto searchableTextKey = QStringLiteral("pdf/searchableText");
}

bool searchableText() {
    return QSettings().value(searchableTextKey, true).toBool();
}

void setSearchableText(bool on) {
    QSettings().setValue(searchableTextKey, on);
}

} // namespace folvan::Preferences
