#pragma once

#include "FolvanCore/Analysis.h"
#include "FolvanCore/PageState.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace folvan::internal {

// The rules that turn page analyses, taken in page order, into page records: blank pages and
// show-through versos are excluded, the untitled page right after a certificate front becomes its
// back, repeated types are numbered. The rules look at the record of the previous page, so pages
// must be added in order; the show-through test is asked for only when a page needs it.
class ScanRules {
  public:
    // Adds the record of page `index`. `analysis` is empty when the engine could not give the page.
    // `showThrough` is called at most once, and only when needsShowThrough() says so.
    const PageState& add(int index, const std::optional<Analysis>& analysis,
                         const std::function<bool()>& showThrough);

    const std::vector<PageState>& records() const { return m_records; }
    std::vector<PageState> take() { return std::move(m_records); }

    // Whether a page analysed as `current`, following a page analysed as `previous` (empty for the
    // first page or a page the engine could not give), will need the show-through test. Depends on
    // those two analyses only, so it can be decided before the earlier pages are added.
    static bool needsShowThrough(const std::optional<Analysis>& previous, const Analysis& current);

  private:
    std::vector<PageState> m_records;
    QHash<QString, int> m_counts;
};

// The rules over a whole list of analyses, in page order; showThrough(index) is called lazily.
std::vector<PageState> applyScanRules(const std::vector<std::optional<Analysis>>& analyses,
                                      const std::function<bool(int index)>& showThrough);

} // namespace folvan::internal
