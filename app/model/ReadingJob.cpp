#include "model/ReadingJob.h"

#include "model/JobFailure.h"

#include <FolvanCore/Analyzer.h>

namespace folvan {

ReadingJob::Outcome ReadingJob::operator()() const {
    Outcome outcome;
    try {
        auto dossier = std::make_shared<Dossier>(path);
        Analyzer::checkEngine();
        outcome.pages = dossier->scan(progress);
        for (const PageState& page : outcome.pages) {
            const QImage thumb = dossier->image(page, thumbnailEdge);
            if (!thumb.isNull())
                outcome.thumbs.insert(page.index, thumb);
        }
        outcome.dossier = std::move(dossier);
    } catch (...) {
        outcome.failure = jobFailureMessage(std::current_exception());
    }
    return outcome;
}

} // namespace folvan
