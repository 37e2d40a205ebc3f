#pragma once

#include <FolvanCore/Dossier.h>
#include <FolvanCore/Error.h>
#include <FolvanCore/OutputPdf.h>
#include <FolvanCore/PageState.h>
#include <FolvanCore/PageWords.h>

#include <QString>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace folvan {

// Writing one PDF per document into a new folder, on a worker, then logging the new corrections.
// A log that cannot be written never spoils a generation. Stopped, it removes its folder and logs
// nothing.
struct GenerationJob {
    struct Outcome {
        std::vector<OutputPdf> outputs;
        std::optional<Error> failure;
    };

    std::shared_ptr<Dossier> dossier;
    std::vector<PageState> pages;
    QString vehicle;     // trimmed
    QString folder;      // made by the job
    QString version;     // logged with the corrections
    QString logFolder;   // where the corrections log lives
    SearchableText text; // the words already read, or none wanted
    std::stop_token stop;

    Outcome operator()() const;
};

} // namespace folvan
