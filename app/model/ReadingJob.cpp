#include "model/ReadingJob.h"

#include <FolvanCore/Analyzer.h>
#include <FolvanCore/FailureMessage.h>
#include <FolvanCore/Stopped.h>

namespace folvan {

ReadingJob::Outcome ReadingJob::operator()() const {
    Outcome outcome;
    try {
        auto dossier = std::make_shared<Dossier>(path);
        Analyzer::checkEngine();
        outcome.pages = dossier->scan(progress, 0, stop);
        for (const PageState& page : outcome.pages) {
            if (stop.stop_requested())
                throw Stopped();
            const QImage thumb = dossier->image(page, thumbnailEdge);
            if (!thumb.isNull())
                outcome.thumbs.insert(page.index, thumb);
        }
        outcome.dossier = std::move(dossier);
    } catch (const Stopped&) {
        Outcome stopped;
        stopped.stopped = true;
        return stopped;
    } catch (...) {
        outcome.failure = failureMessage(std::current_exception());
    }
    return outcome;
}

} // namespace folvan
