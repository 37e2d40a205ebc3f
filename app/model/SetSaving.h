#pragma once

#include <FolvanCore/OutputPdf.h>

#include <QString>
#include <optional>
#include <vector>

namespace folvan {

// Copying a generated set into a folder of the user's: each file under its own name, or with the
// first free repeat number " (n)" when that name is taken; nothing there is ever replaced.
struct SetSaving {
    struct Outcome {
        int copied = 0;
        std::vector<QString> written;   // where each copied file went, in the outputs' order
        std::optional<QString> failure; // French, with the count copied before it
    };

    static Outcome save(const std::vector<OutputPdf>& outputs, const QString& folder);
    // "n PDF enregistré(s) dans <folder>"
    static QString savedText(int copied, const QString& folder);
};

} // namespace folvan
