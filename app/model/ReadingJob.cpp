/*
 * Opens the scan, reads its pages and draws their thumbnails in turn on the calling thread, and
 * gathers it all in an Outcome. Exceptions end here: a stop gives a fresh Outcome with only its
 * flag set, anything else becomes the failure.
 */
#include "model/ReadingJob.h"

#include "model/RepeatedProgress.h"

#include <FolvanCore/Error.h>
#include <FolvanCore/Stopped.h>

namespace folvan {

ReadingJob::Outcome ReadingJob::operator()() const {
    Outcome outcome;
    try {
        auto dossier =
            password.isEmpty() ? std::make_shared<Dossier>(path) : std::make_shared<Dossier>(path, password);
        {
            // Lives only in this block: its destructor joins the repeating thread, so no progress
            // call comes while the thumbnails are drawn.
            RepeatedProgress reports(progress, progressRepeat);
            // The first page shows as soon as the file is open, while the scan's workers load the engine
            // (and refuse a missing one).
            if (dossier->count() > 0)
                reports(1, dossier->count());
            ScannedPages scanned =
                dossier->scanWithVehicle([&reports](int done, int total) { reports(done, total); }, 0, stop);
            outcome.pages = std::move(scanned.pages);
            outcome.vehicle = std::move(scanned.vehicle);
        }
        for (const PageState& page : outcome.pages) {
            // image() is not given the stop token, so a stop is looked for before each thumbnail.
            if (stop.stop_requested())
                throw Stopped();
            const QImage thumb = dossier->image(page, thumbnailEdge);
            if (!thumb.isNull())
                outcome.thumbs.insert(page.index, thumb);
        }
        // Set last, so a failure leaves the dossier null, though pages and thumbnails gathered
        // before it may remain.
        outcome.dossier = std::move(dossier);
    } catch (const Stopped&) {
        Outcome stopped;
        stopped.stopped = true;
        return stopped;
    } catch (...) {
        outcome.failure = Error::of(std::current_exception());
    }
    return outcome;
}

} // namespace folvan
