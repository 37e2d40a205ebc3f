#include "FolvanCore/internal/analysis/ScanRules.h"

#include "FolvanCore/DocumentType.h"
#include "FolvanCore/Naming.h"

namespace folvan::internal {

namespace {

// A certificate front: its type is exactly the certificate's, case and accents included.
bool isFront(const Analysis& analysis) {
    return analysis.type == DocumentType::carteGrise;
}

} // namespace

const PageState& ScanRules::add(int index, const std::optional<Analysis>& analysis,
                                const std::function<bool()>& showThrough) {
    if (!analysis) {
        // A page the engine cannot give or draw whole: kept, untitled, never numbered, for the user.
        m_records.emplace_back(index, QString(), false, false, 0, 0.0, false);
        m_records.back().damaged = true;
        return m_records.back();
    }
    const Analysis& a = *analysis;
    const PageState* last = m_records.empty() ? nullptr : &m_records.back();
    const bool untitled = a.type.isEmpty();

    QString type = a.type;
    bool excluded = false;
    int rotation = a.rotation;
    double skew = a.skew;
    bool recto = isFront(a);
    bool showsThrough = false;
    if (a.blank) {
        excluded = true;
    } else if (untitled && (!last || !last->recto) && showThrough()) {
        excluded = true;
        showsThrough = true;
        rotation = 0;
        skew = 0;
        recto = false;
    } else if (untitled && last && last->recto && !last->excluded) {
        type = DocumentType::carteGrise;
        recto = false;
    }
    // The scan marks as blank exactly the pages it excludes: blank ones and show-through versos.
    const bool blank = excluded;
    m_records.emplace_back(index, Naming::numbered(type, m_counts), excluded, blank, rotation, skew, recto);
    m_records.back().showThrough = showsThrough;
    return m_records.back();
}

bool ScanRules::needsShowThrough(const std::optional<Analysis>& previous, const Analysis& current) {
    // The previous record is recto exactly when its page was analysed as a certificate front.
    return !current.blank && current.type.isEmpty() && !(previous && isFront(*previous));
}

std::vector<PageState> applyScanRules(const std::vector<std::optional<Analysis>>& analyses,
                                      const std::function<bool(int index)>& showThrough) {
    ScanRules rules;
    for (int index = 0; index < static_cast<int>(analyses.size()); ++index)
        rules.add(index, analyses[static_cast<size_t>(index)], [&] { return showThrough(index); });
    return rules.take();
}

} // namespace folvan::internal
