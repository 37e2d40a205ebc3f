// STUB
#include "FolvanCore/Correction.h"

namespace folvan {
Correction::Correction(const PageState& state, const QString& source, const QString& version,
                       const QString& title)
    : fichier(source), page(state.index + 1), titre(title) {
    (void)version;
}
QJsonObject Correction::toJson() const {
    return {};
}
} // namespace folvan
