/*
 * Splits on runs of separators, keeping apostrophes and hyphens inside words: "l'état, reçu" gives
 * two.
 */
#include "Words.h"

#include <QRegularExpression>

namespace folvan::testing {

QStringList wordsOf(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[\\s,.;:()]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace folvan::testing
