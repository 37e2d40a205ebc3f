#pragma once

#include <QString>
#include <QStringList>

namespace folvan::testing {

// The words of a text as a reader counts them: split at spaces and punctuation.
QStringList wordsOf(const QString& text);

} // namespace folvan::testing
