/*
 * Turns reviewed page records into the list of documents to write. planOutputs checks the vehicle,
 * drops excluded pages and groups the rest by document key; outputOrder then arranges each group,
 * and the arranged pages supply the file name and the label. Nothing is shared between calls, and
 * an error leaves no partial plan behind.
 */
#include "FolvanCore/internal/output/OutputPlan.h"

#include "FolvanCore/DossierError.h"
#include "FolvanCore/Naming.h"
#include "FolvanCore/Plural.h"

#include <QStringList>
#include <algorithm>

namespace folvan::internal {

std::vector<PlannedOutput> planOutputs(const std::vector<PageState>& states, const QString& vehicle) {
    if (!Naming::valid(vehicle))
        throw DossierError(DossierError::Code::invalidName);

    std::vector<PageState> kept;
    // Excluded pages go first, so one without a type does not block the plan. When no page is
    // kept, the error is the same as for a missing type.
    std::ranges::copy_if(states, std::back_inserter(kept), [](const PageState& s) { return !s.excluded; });
    if (kept.empty() || std::ranges::any_of(kept, [](const PageState& s) { return s.type.isEmpty(); }))
        throw DossierError(DossierError::Code::unassigned);

    // keys[i] belongs to groups[i]: both must grow together.
    QStringList keys;
    std::vector<std::vector<PageState>> groups;
    for (const PageState& state : kept) {
        const QString key = Naming::documentKey(state.type);
        qsizetype group = keys.indexOf(key);
        if (group < 0) {
            group = keys.size();
            keys.append(key);
            groups.emplace_back();
        }
        groups[static_cast<size_t>(group)].push_back(state);
    }

    std::vector<PlannedOutput> outputs;
    for (std::vector<PageState>& group : groups) {
        std::vector<PageState> pages = outputOrder(std::move(group));
        if (!Naming::fitsFileName(vehicle, pages.front().type))
            throw DossierError(DossierError::Code::nameTooLong);
        const QString name = pathComponent(Naming::fileName(vehicle, pages.front().type));
        // Must be built before pages is moved into the plan.
        const QString label = pagesLabel(pages);
        outputs.push_back({name, std::move(pages), label});
    }
    return outputs;
}

std::vector<PageState> outputOrder(std::vector<PageState> states) {
    std::ranges::stable_sort(states, {}, &PageState::index);
    // A stable split keeps the scan order within each side: a verso at index 4 and a recto at 5
    // come out as 5, 4, labelled "Pages 6, 5".
    std::ranges::stable_partition(states, &PageState::recto);
    return states;
}

QString pagesLabel(const std::vector<PageState>& pages) {
    QStringList numbers;
    for (const PageState& page : pages)
        numbers.append(QString::number(page.index + 1));
    return Plural::form(static_cast<qint64>(pages.size()), QStringLiteral("Page"), QStringLiteral("Pages")) +
           QLatin1Char(' ') + numbers.join(QStringLiteral(", "));
}

QString pathComponent(const QString& fileName) {
    QString component = fileName;
    component.replace(QLatin1Char('/'), QLatin1Char('_'));
    component.replace(QChar(0), QLatin1Char('_'));
    return component;
}

} // namespace folvan::internal
