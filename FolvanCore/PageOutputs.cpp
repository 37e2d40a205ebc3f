#include "FolvanCore/PageOutputs.h"

#include "FolvanCore/internal/OutputPlan.h"

#include <QHash>

namespace folvan {

std::vector<QString> pageOutputs(const std::vector<PageState>& states, const QString& vehicle) {
    QHash<int, QString> byIndex;
    for (const PlannedOutput& output : planOutputs(states, vehicle)) {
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
        planOutputs(states, vehicle);
    } catch (const DossierError& error) {
        return error.code();
    }
    return std::nullopt;
}

} // namespace folvan
