/*
 * Picks the word form by the French rule: 0 and 1 take the singular, 2 and above the plural.
 */
#include "FolvanCore/Plural.h"

namespace folvan::Plural {

QString form(qint64 count, const QString& singular, const QString& plural) {
    return count >= 2 ? plural : singular;
}

QString counted(qint64 count, const QString& singular, const QString& plural) {
    return QString::number(count) + QLatin1Char(' ') + form(count, singular, plural);
}

} // namespace folvan::Plural
