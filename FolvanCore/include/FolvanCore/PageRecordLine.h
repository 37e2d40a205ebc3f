#pragma once

#include "FolvanCore/PageState.h"

#include <QJsonValue>
#include <QString>
#include <utility>
#include <vector>

namespace folvan {

// A scanned page record as one line of JSON, for tools that report scans as JSON Lines:
//   {"file": "scan.pdf", "index": 0, "type": "Facture", "excluded": false, "blank": false,
//    "rotation": 90, "skew": 0.35, "recto": false}
// with the extra fields, in the order given, after "recto".
QString pageRecordLine(const QString& file, const PageState& state,
                       const std::vector<std::pair<QString, QJsonValue>>& extra = {});

} // namespace folvan
