// STUB
#include "FolvanCore/CorrectionLog.h"

#include <utility>

namespace folvan {
CorrectionLog::CorrectionLog(QString folder) : m_folder(std::move(folder)) {}
QString CorrectionLog::path() const {
    return m_folder + QStringLiteral("/corrections.jsonl");
}
void CorrectionLog::append(const std::vector<Correction>&) const {}
QStringList CorrectionLog::lines() const {
    return {};
}
int CorrectionLog::count() const {
    return 0;
}
void CorrectionLog::exportTo(const QString&) const {}
void CorrectionLog::clear() const {}
QString CorrectionLog::defaultFolder() {
    return {};
}
} // namespace folvan
