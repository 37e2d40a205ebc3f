#pragma once

#include <FolvanCore/Error.h>
#include <FolvanCore/OutputPdf.h>

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace folvan {

// Copying a generated set into a folder of the user's, in two steps on the worker: first a look at
// what the folder already holds under the set's names (plan), then, once the user has chosen what
// to do with the names taken, the copies (save). Every copy appears whole under its name, or not
// at all; a file is replaced only when the user chose to replace, and a file that already holds the
// same bytes is never written again unless the user asked for a second copy.
struct SetSaving {
    // What stands at a file's name in the folder.
    enum class Found { nothing, same, other };
    // What to do with the names taken: replace the files that differ, or give the copies the first
    // free repeat number " (n)".
    enum class Choice { replace, keepBoth };

    struct Plan {
        QString folder;
        std::vector<OutputPdf> outputs;
        std::vector<Found> found; // one per output

        int count(Found kind) const;
        // Whether the user must choose: a name of the set is taken.
        bool asks() const { return count(Found::nothing) < int(found.size()); }
    };

    struct Outcome {
        int written = 0;  // new files, the numbered ones included
        int numbered = 0; // of those, written under a repeat number
        int replaced = 0;
        int kept = 0;                 // already there with the same bytes: left as they were
        std::vector<QString> paths;   // where each file of the set now is, in the outputs' order
        std::optional<Error> failure; // the copy that stopped the saving
    };

    // What the folder holds under the outputs' names. Removes first the temporary files that
    // unfinished copies (a crash, a power cut) left there before `runStart`.
    static Plan plan(std::vector<OutputPdf> outputs, const QString& folder, const QDateTime& runStart);
    static Outcome save(const Plan& plan, Choice choice);

    // The question asked when a name is taken, for the whole set.
    static QString question(const Plan& plan);
    // The button that saves without numbered copies: "Remplacer" when files differ, "Enregistrer
    // les autres" when only identical files stand in the way of some, "" when every file is there.
    static QString replaceLabel(const Plan& plan);
    // "3 PDF enregistrés dans <folder>", with what was replaced, numbered or already there.
    static QString savedText(const Outcome& outcome, const QString& folder);
    // The failure that stopped the saving, after the count of PDF saved before it.
    static QString failureText(const Outcome& outcome);
};

} // namespace folvan
