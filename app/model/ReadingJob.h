#pragma once

#include <FolvanCore/Dossier.h>
#include <FolvanCore/PageState.h>

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace folvan {

// The long edge of the page list's thumbnails, in pixels.
constexpr double thumbnailEdge = 240;

// Opening and reading a scan, on a worker: the dossier, its page records and their thumbnails,
// or the French message of the failure.
struct ReadingJob {
    struct Outcome {
        std::shared_ptr<Dossier> dossier;
        std::vector<PageState> pages;
        QHash<int, QImage> thumbs;
        std::optional<QString> failure;
    };

    QString path;
    // Called from the worker before each page: (page number, page count).
    std::function<void(int done, int total)> progress;

    Outcome operator()() const;
};

} // namespace folvan
