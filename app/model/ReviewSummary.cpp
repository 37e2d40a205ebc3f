/*
 * Derives the review's French texts, counts and readiness from the page records, without keeping
 * any state. Both summary() and readyToGenerate() ask outputProblem(), but the first passes the
 * pages as they are and the second puts the unsorted ones apart first. The footer can therefore
 * still ask for pages to be sorted while generation is already allowed, with unsortedQuestion() as
 * the step between.
 */
#include "model/ReviewSummary.h"

#include <FolvanCore/DocumentType.h>
#include <FolvanCore/Naming.h>
#include <FolvanCore/PageOutputs.h>
#include <FolvanCore/Plural.h>

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace folvan::ReviewSummary {

QString summary(const std::vector<PageState>& pages, const QString& vehicle) {
    const auto kept =
        std::count_if(pages.begin(), pages.end(), [](const PageState& p) { return !p.excluded; });
    const std::optional<DossierError::Code> problem = outputProblem(pages, vehicle);
    if (problem == DossierError::Code::invalidName)
        return QStringLiteral("Vérifiez le nom commun des fichiers.");
    // The same code covers two cases, told apart by the count: no page is kept at all, or some
    // kept pages have no type.
    if (problem == DossierError::Code::unassigned && kept == 0)
        return QStringLiteral("Rétablissez au moins une page.");
    if (problem == DossierError::Code::unassigned) {
        const auto unclassified = std::count_if(
            pages.begin(), pages.end(), [](const PageState& p) { return !p.excluded && p.type.isEmpty(); });
        return Plural::counted(unclassified, QStringLiteral("page à classer"),
                               QStringLiteral("pages à classer"));
    }
    if (problem)
        return DossierError(*problem).message();
    // The size is unsigned and the count signed, hence the cast: 12 pages with 10 kept leave 2.
    const auto excluded = static_cast<qint64>(pages.size()) - kept;
    return Plural::counted(kept, QStringLiteral("page conservée"), QStringLiteral("pages conservées")) +
           QStringLiteral("   ·   ") +
           Plural::counted(excluded, QStringLiteral("écartée"), QStringLiteral("écartées"));
}

int documentCount(const std::vector<PageState>& pages) {
    // Names with the same key are one document, so three pages whose names share a key count once.
    QSet<QString> documents;
    for (const PageState& page : pages) {
        if (!page.excluded && !page.type.isEmpty())
            documents.insert(Naming::documentKey(page.type));
    }
    return static_cast<int>(documents.size());
}

// The types come first, which ReviewSession::ownDocumentNames() depends on. Discarded pages give
// their names too, and among names with the same key the first one met is kept.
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
    return !outputProblem(withUnsortedApart(pages), vehicle);
}

QString unsortedQuestion(const std::vector<PageState>& pages, const QString& vehicle) {
    const int count = unsortedCount(pages);
    const QString file = Naming::fileName(vehicle, unsortedDocument);
    if (count == 0)
        return {};
    if (count == 1)
        return QStringLiteral("La page à classer sera enregistrée dans « %1 ». Créer les PDF ?").arg(file);
    // arg() fills the lowest marker left, so the count must come before the file name.
    return QStringLiteral("Les %1 pages à classer seront enregistrées dans « %2 ». Créer les PDF ?")
        .arg(count)
        .arg(file);
}

QString createLabel(int documents) {
    if (documents == 1)
        return QStringLiteral("Créer le PDF");
    if (documents >= 2)
        return QStringLiteral("Créer les %1 PDF").arg(documents);
    // Reached with no document, where a number would make no sense.
    return QStringLiteral("Créer les PDF");
}

QString destination(const PageState& page, const QString& fileName) {
    // Tested before the type, since a discarded page may still carry one.
    if (page.excluded)
        return QStringLiteral("Cette page sera écartée à l’export.");
    if (page.type.isEmpty())
        return QStringLiteral("Choisissez le PDF de destination ci-dessous.");
    return fileName;
}

QString blankLabel(const PageState& page) {
    return page.showThrough ? QStringLiteral("Verso (transparence)") : QStringLiteral("Page blanche");
}

QString fixes(const PageState& page) {
    // A blank page the user has restored goes on to list its corrections like any other.
    if (page.excluded && page.blank)
        return blankLabel(page);
    QStringList done;
    if (page.rotation != 0)
        done << QStringLiteral("tournée de %1°").arg(page.rotation);
    // The sign only gives the direction and is dropped: -2.64 shows as 2,6.
    if (page.skew != 0)
        done << QStringLiteral("redressée de %1°")
                    .arg(QLocale(QLocale::French).toString(std::abs(page.skew), 'f', 1));
    QString text = done.join(QStringLiteral(" · "));
    // An untouched page gives an empty text, which has no first letter to raise.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString menuLabel(const PageState& page) {
    return page.type.isEmpty() ? QStringLiteral("Choisir un document…") : page.type;
}

} // namespace folvan::ReviewSummary
