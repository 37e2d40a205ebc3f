#pragma once

#include <QString>

namespace folvan::internal {

namespace Classifier {

// The document type named by recognised text, or "" when no rule holds.
QString classify(const QString& text);

} // namespace Classifier
} // namespace folvan::internal
