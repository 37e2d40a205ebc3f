#include "model/ReviewSummary.h"

#include <FolvanCore/DocumentType.h>
#include <FolvanCore/Naming.h>

#include <QSet>
#include <algorithm>

namespace folvan::ReviewSummary {

QString summary(const std::vector<PageState>& pages, const QString& vehicle) {
    if (!Naming::valid(vehicle))
        return QStringLiteral("Vérifiez le nom commun des fichiers.");
    const auto kept =
        std::count_if(pages.begin(), pages.end(), [](const PageState& p) { return !p.excluded; });
    if (kept == 0)
        return QStringLiteral("Rétablissez au moins une page.");
    const auto unclassified = std::count_if(
        pages.begin(), pages.end(), [](const PageState& p) { return !p.excluded && p.type.isEmpty(); });
    if (unclassified == 1)
        return QStringLiteral("1 page à classer");
    if (unclassified >= 2)
        return QStringLiteral("%1 pages à classer").arg(unclassified);
    const auto excluded = static_cast<qsizetype>(pages.size()) - kept;
    const QString plural = kept >= 2 ? QStringLiteral("s") : QString();
    return QStringLiteral("%1 page%2 conservée%2   ·   %3 écartée%4")
        .arg(QString::number(kept), plural, QString::number(excluded),
             excluded >= 2 ? QStringLiteral("s") : QString());
}

int documentCount(const std::vector<PageState>& pages) {
    QSet<QString> documents;
    for (const PageState& page : pages) {
        if (!page.excluded && !page.type.isEmpty())
            documents.insert(Naming::documentKey(page.type));
    }
    return static_cast<int>(documents.size());
}

QStringList documentNames(const std::vector<PageState>& pages) {
    QStringList names = DocumentType::all();
    QSet<QString> keys;
    for (const QString& name : names)
        keys.insert(Naming::documentKey(name));
    for (const PageState& page : pages) {
        if (!page.type.isEmpty() && !keys.contains(Naming::documentKey(page.type))) {
            names.append(page.type);
            keys.insert(Naming::documentKey(page.type));
        }
    }
    return names;
}

bool readyToGenerate(const std::vector<PageState>& pages, const QString& vehicle) {
    if (!Naming::valid(vehicle))
        return false;
    bool anyKept = false;
    for (const PageState& page : pages) {
        if (page.excluded)
            continue;
        if (page.type.isEmpty())
            return false;
        anyKept = true;
    }
    return anyKept;
}

QString destination(const PageState& page, const QString& fileName) {
    if (page.excluded)
        return QStringLiteral("Cette page sera écartée à l’export.");
    if (page.type.isEmpty())
        return QStringLiteral("Choisissez le PDF de destination ci-dessous.");
    return fileName;
}

QString menuLabel(const PageState& page) {
    return page.type.isEmpty() ? QStringLiteral("Choisir un document…") : page.type;
}

} // namespace folvan::ReviewSummary
