// STUB
#include "FolvanCore/Classifier.h"

namespace folvan::Classifier {
QString classify(const QString&) {
    return {};
}
} // namespace folvan::Classifier
