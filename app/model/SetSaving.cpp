/*
 * Copies a set of PDFs into a folder in two passes and words the result in French. plan() sorts
 * each target name into free, taken by the same bytes or taken by something else; save() then
 * walks the same outputs and, by the user's choice, keeps, replaces or writes under a numbered
 * name. The folder may change between the two, so save() lets the exclusive copy decide whether a
 * name is really free. The first FileWriteError ends the saving and is returned in the Outcome
 * with the counts reached so far. The remaining functions only turn a Plan or an Outcome into
 * text.
 */
#include "model/SetSaving.h"

#include "model/ExclusiveCopy.h"

#include <FolvanCore/ExclusiveFile.h>
#include <FolvanCore/FileWriteError.h>
#include <FolvanCore/Plural.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace folvan {

namespace {

// 1,048,576 bytes: files are compared piece by piece, so a large PDF is never held whole in
// memory.
constexpr qint64 chunkSize = 1 << 20;

// Base "Lot" gives "Lot.pdf" for 1 and "Lot (3).pdf" for 3. Both values go into a single arg()
// call, so a "%2" inside the base name is not taken for a placeholder.
QString targetName(const QString& base, int number) {
    return number == 1 ? base + QStringLiteral(".pdf")
                       : QStringLiteral("%1 (%2).pdf").arg(base, QString::number(number));
}

// Whether the two files hold the same bytes; false when either cannot be read.
bool sameBytes(const QString& one, const QString& other) {
    QFile a(one);
    QFile b(other);
    // Files of different sizes are told apart here without reading any content.
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        const QByteArray chunk = a.read(chunkSize);
        // An empty chunk before the end means that reading failed. It counts as a difference;
        // without this test two failing reads would look equal and the loop might not end.
        if (chunk.isEmpty() || chunk != b.read(chunkSize))
            return false;
    }
    return true;
}

// A regular file, not a link nor a folder: what may be compared or replaced.
bool plainFile(const QString& path) {
    // isFile() follows links, so a link to a regular file would pass without the second test.
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// Copies under the first free name from `number` on: "base.pdf", then "base (2).pdf"...
QString copyNumbered(const QString& source, const QDir& folder, const QString& base, int number) {
    // With "base.pdf" and "base (2).pdf" taken, a start at 1 ends at "base (3).pdf".
    for (;; ++number) {
        const QString path = folder.filePath(targetName(base, number));
        // exists() is false for a link whose target is gone, yet the name is taken; hence the
        // second test.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        // The look above only saves useless attempts; the copy itself settles whether the name is
        // free. Any failure other than a taken name must leave the loop, or it would be tried
        // again under number after number.
        try {
            copyExclusive(source, path);
            return path;
        } catch (const FileWriteError& failure) {
            if (failure.code() != FileWriteError::Code::fileExists)
                throw;
            // taken meanwhile: try the next number
        }
    }
}

} // namespace

int SetSaving::Plan::count(Found kind) const {
    return int(std::count(found.begin(), found.end(), kind));
}

SetSaving::Plan SetSaving::plan(std::vector<OutputPdf> outputs, const QString& folder,
                                const QDateTime& runStart) {
    ExclusiveFile::removeStale(folder, runStart);
    // The set now lives in plan.outputs; the parameter has been moved from and must not be read
    // below.
    Plan plan{folder, std::move(outputs), {}};
    const QDir target(folder);
    for (const OutputPdf& output : plan.outputs) {
        // completeBaseName() cuts only the last suffix: "Lot 1.2.pdf" keeps "Lot 1.2".
        const QString path = target.filePath(targetName(QFileInfo(output.url).completeBaseName(), 1));
        // Each round adds exactly one entry, so found[i] belongs to outputs[i], as save() and
        // question() rely on. A folder, a link or a file that cannot be read ends up as `other`.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            plan.found.push_back(Found::nothing);
        else if (plainFile(path) && sameBytes(output.url, path))
            plan.found.push_back(Found::same);
        else
            plan.found.push_back(Found::other);
    }
    return plan;
}

SetSaving::Outcome SetSaving::save(const Plan& plan, Choice choice) {
    const QDir target(plan.folder);
    Outcome outcome;
    for (size_t i = 0; i < plan.outputs.size(); ++i) {
        const QString source = plan.outputs[i].url;
        const QString base = QFileInfo(source).completeBaseName();
        const QString path = target.filePath(targetName(base, 1));
        const Found found = plan.found[i];
        try {
            // Under keepBoth an identical file does not stop here: it goes on to the numbered copy
            // below.
            if (found == Found::same && choice == Choice::replace) {
                outcome.paths.push_back(path);
                ++outcome.kept;
                continue;
            }
            // Looked at again, because `other` also covers folders and links and the folder may
            // have changed since plan(). What is not a plain file is left in place, and the copy
            // takes a number.
            if (found == Found::other && choice == Choice::replace && plainFile(path)) {
                copyExclusive(source, path, ExclusiveFile::Placing::replacing);
                outcome.paths.push_back(path);
                ++outcome.replaced;
                continue;
            }
            // A free name, or a copy kept beside the file there; a name taken since the look at the
            // folder is never replaced either.
            const QString written = copyNumbered(source, target, base, found == Found::nothing ? 1 : 2);
            outcome.paths.push_back(written);
            ++outcome.written;
            // `numbered` is a part of `written`: three new files, one of them as "(2)", give
            // written 3 and numbered 1.
            if (written != path)
                ++outcome.numbered;
        } catch (const FileWriteError& failure) {
            // Files copied before the failure stay in the folder, and `paths` lists just the
            // outputs dealt with so far.
            outcome.failure = failure;
            return outcome;
        }
    }
    return outcome;
}

QString SetSaving::failureText(const Outcome& outcome) {
    // Replaced files are not part of `written`, so the two are added; files kept as they were are
    // not counted.
    return QStringLiteral("%1 PDF enregistré(s) avant l’interruption. ")
               .arg(outcome.written + outcome.replaced) +
           (outcome.failure ? outcome.failure->message() : QString());
}

QString SetSaving::question(const Plan& plan) {
    const int total = int(plan.found.size());
    const int same = plan.count(Found::same);
    const int other = plan.count(Found::other);
    const QString folder = QStringLiteral("« %1 »").arg(plan.folder);
    if (same + other == 0)
        return {};
    if (same == total) {
        return (total == 1 ? QStringLiteral("Ce PDF est déjà enregistré dans %1.")
                           : QStringLiteral("Ces PDF sont déjà enregistrés dans %1."))
            .arg(folder);
    }
    // Some names are still free here, as the case where every file is identical has already
    // returned.
    if (other == 0) {
        return Plural::counted(same, QStringLiteral("de ces PDF est déjà enregistré"),
                               QStringLiteral("de ces PDF sont déjà enregistrés")) +
               QStringLiteral(" dans %1.").arg(folder);
    }
    // `other` is at least 1 by now, so a sum of 1 means a single differing file and no identical
    // one. The search therefore finds it, and its position gives the matching output.
    if (same + other == 1) {
        const auto taken = std::find(plan.found.begin(), plan.found.end(), Found::other);
        const QString name = QFileInfo(plan.outputs[size_t(taken - plan.found.begin())].url).fileName();
        return QStringLiteral("Le dossier %1 contient déjà un fichier nommé « %2 ».").arg(folder, name);
    }
    // With 1 identical and 2 differing files, the text counts 3 taken names, 1 of them identical.
    QString text = QStringLiteral("Le dossier %1 contient déjà ").arg(folder) +
                   Plural::counted(same + other, QStringLiteral("fichier"), QStringLiteral("fichiers")) +
                   QStringLiteral(" aux noms de ces PDF");
    if (same > 0)
        text += QStringLiteral(", dont ") +
                Plural::counted(same, QStringLiteral("identique"), QStringLiteral("identiques"));
    return text + QLatin1Char('.');
}

QString SetSaving::replaceLabel(const Plan& plan) {
    if (plan.count(Found::other) > 0)
        return QStringLiteral("Remplacer");
    // Choosing replace leaves identical files alone, so only the free names get a file. When every
    // file is identical, or no name is taken, there is no label.
    if (plan.count(Found::nothing) > 0 && plan.count(Found::same) > 0)
        return QStringLiteral("Enregistrer les autres");
    return {};
}

QString SetSaving::savedText(const Outcome& outcome, const QString& folder) {
    const int saved = outcome.written + outcome.replaced;
    // Nothing was written but files were already there: a count of 0 saved would mislead.
    if (saved == 0 && outcome.kept > 0)
        return QStringLiteral("Ces PDF sont déjà enregistrés dans « %1 ».").arg(folder);
    QString text =
        Plural::counted(saved, QStringLiteral("PDF enregistré"), QStringLiteral("PDF enregistrés")) +
        QStringLiteral(" dans ") + folder;
    QStringList details;
    // With written 3, numbered 1, replaced 2 and kept 1, the count is 5, the details give 2
    // replaced and 1 numbered, and the last part mentions 1 already there.
    if (outcome.replaced > 0)
        details << Plural::counted(outcome.replaced, QStringLiteral("remplacé"), QStringLiteral("remplacés"));
    if (outcome.numbered > 0)
        details << Plural::counted(outcome.numbered, QStringLiteral("sous un nom numéroté"),
                                   QStringLiteral("sous un nom numéroté"));
    if (!details.isEmpty())
        text += QStringLiteral(", dont ") + details.join(QStringLiteral(" et "));
    if (outcome.kept > 0)
        text += QStringLiteral(" ; ") + Plural::counted(outcome.kept, QStringLiteral("autre y était déjà"),
                                                        QStringLiteral("autres y étaient déjà"));
    return text;
}

} // namespace folvan
