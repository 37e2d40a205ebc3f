#pragma once

#include <FolvanCore/Dossier.h>
#include <FolvanCore/Error.h>
#include <FolvanCore/PageState.h>

#include <QHash>
#include <QImage>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace folvan {

// The long edge of the page list's thumbnails, in pixels.
constexpr double thumbnailEdge = 240;

// How often the last progress report is repeated while a page is read, for the time left to count down.
constexpr std::chrono::milliseconds progressRepeat{1000};

// Opening and reading a scan, on a worker: the dossier, its page records and their thumbnails,
// or the failure, or nothing at all once `stop` is requested.
struct ReadingJob {
    struct Outcome {
        std::shared_ptr<Dossier> dossier;
        std::vector<PageState> pages;
        QHash<int, QImage> thumbs;
        VehicleIdentity vehicle; // the plate and holder the pages give
        std::optional<Error> failure;
        bool stopped = false; // then nothing else is set
    };

    NativePath path;
    // Called from the worker as each page begins to be read (page number, page count; page n once
    // n - 1 pages are read, whichever they are), then again every progressRepeat until the next one,
    // from a thread of its own; never two calls at once. Must not throw.
    std::function<void(int done, int total)> progress;
    std::stop_token stop;
    // Unlocks a PDF locked by a user password; read only to open the file.
    QString password = {};

    Outcome operator()() const;
};

} // namespace folvan
