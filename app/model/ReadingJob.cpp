#include "model/ReadingJob.h"

#include "model/RepeatedProgress.h"

#include <FolvanCore/Analyzer.h>
#include <FolvanCore/FailureMessage.h>
#include <FolvanCore/Stopped.h>

namespace folvan {

ReadingJob::Outcome ReadingJob::operator()() const {
    Outcome outcome;
    try {
        auto dossier = std::make_shared<Dossier>(path);
        Analyzer::checkEngine();
        {
            RepeatedProgress reports(progress, progressRepeat);
            outcome.pages = dossier->scan([&reports](int done, int total) { reports(done, total); }, 0, stop);
        }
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
