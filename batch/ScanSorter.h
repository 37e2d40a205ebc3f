#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace folvan::batch {

// What became of one scan.
struct SortedScan {
    bool sorted = false;
    QString message;   // French, one line: the folder written, or why nothing was
    QStringList lines; // one JSON object per page, when sorted
};

class Interruption;

// Sorts the scan at `path` (its name as the file system holds it) into a new folder of the working
// directory, the output folder (named `shownOut` in the messages), named after the vehicle: the pages
// analysed with `threads` workers (0: one per core), one PDF per document written as generation
// writes it, the untyped kept pages into the "À classer" document. The documents are written into a
// hidden work folder that takes the vehicle's name only once complete. An existing folder is never
// touched; a scan that fails or is interrupted leaves nothing behind. Never throws.
// progress(done, total) follows the pages.
SortedScan sortScan(const QByteArray& path, const QString& shownOut, int threads, Interruption& interruption,
                    const std::function<void(int done, int total)>& progress);

} // namespace folvan::batch
