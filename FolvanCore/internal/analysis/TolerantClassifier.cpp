#include "FolvanCore/internal/analysis/Classifier.h"
#include "FolvanCore/internal/analysis/ClassifierRules.h"

#include <algorithm>
#include <vector>

namespace folvan::internal {

namespace {

// A keyword this long or longer may carry one misread letter; never more, however long: two letters
// off in a long keyword already turn other headings into it ("DEMANDE POUR EFFECTUER LES FORMALITES"
// is two letters from "ANDAT POUR EFFECTUER LES FORMALITES").
constexpr qsizetype tolerantLength = 12;

} // namespace

bool containsApproximately(const QString& text, QLatin1StringView keyword, int maxEdits) {
    const qsizetype m = keyword.size();
    if (m == 0)
        return true;
    if (maxEdits <= 0)
        return text.contains(keyword);
    // Edit distance of the keyword against the best substring ending at each position of the text:
    // column[i] is the distance of keyword[0, i) to a substring ending here (a match may start anywhere).
    std::vector<int> column(std::size_t(m) + 1);
    for (qsizetype i = 0; i <= m; ++i)
        column[std::size_t(i)] = int(i);
    for (const QChar ch : text) {
        int diagonal = column[0]; // previous column's value one row up
        column[0] = 0;
        for (qsizetype i = 1; i <= m; ++i) {
            const int above = column[std::size_t(i)];
            const int substitution = diagonal + (keyword[i - 1] == ch ? 0 : 1);
            column[std::size_t(i)] = std::min({substitution, above + 1, column[std::size_t(i - 1)] + 1});
            diagonal = above;
        }
        if (column[std::size_t(m)] <= maxEdits)
            return true;
    }
    return false;
}

QString classifyTolerant(const QString& text) {
    if (!Classifier::classify(text).isEmpty())
        return {};
    return classifyWith(text, [](const QString& compact, QLatin1StringView keyword) {
        return containsApproximately(compact, keyword, keyword.size() >= tolerantLength ? 1 : 0);
    });
}

} // namespace folvan::internal
