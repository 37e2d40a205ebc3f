/*
 * Answers questions about the files a set of pages would produce, by running the output plan
 * without writing anything. pageOutputs lets a planning error through, while outputProblem turns a
 * DossierError into its code.
 */
#include "FolvanCore/PageOutputs.h"

#include "FolvanCore/internal/output/OutputPlan.h"

#include <QHash>
#include <algorithm>

namespace folvan {

// The result has one name per state, in the same order. Names are matched by page index, so
// indexes must be unique; an excluded or unplanned page gets an empty name.
std::vector<QString> pageOutputs(const std::vector<PageState>& states, const QString& vehicle) {
    QHash<int, QString> byIndex;
    for (const internal::PlannedOutput& output : internal::planOutputs(states, vehicle)) {
        for (const PageState& page : output.pages)
            byIndex.insert(page.index, output.fileName);
    }
    std::vector<QString> names;
    names.reserve(states.size());
    for (const PageState& state : states)
        names.push_back(state.excluded ? QString() : byIndex.value(state.index));
    return names;
}

std::optional<DossierError::Code> outputProblem(const std::vector<PageState>& states,
                                                const QString& vehicle) {
    try {
        // The plan itself is dropped: only whether it throws matters.
        internal::planOutputs(states, vehicle);
    } catch (const DossierError& error) {
        return error.code();
    }
    return std::nullopt;
}

// Works on its own copy, and changes just the pages that unsortedCount would count.
std::vector<PageState> withUnsortedApart(std::vector<PageState> states) {
    for (PageState& state : states)
        if (!state.excluded && state.type.isEmpty())
            state.type = unsortedDocument;
    return states;
}

int unsortedCount(const std::vector<PageState>& states) {
    return int(std::count_if(states.begin(), states.end(),
                             [](const PageState& state) { return !state.excluded && state.type.isEmpty(); }));
}

} // namespace folvan
