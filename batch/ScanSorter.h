#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace folvan::batch {

// What became of one scan.
struct SortedScan {
    bool sorted = false;
    bool claimed = false; // another run was sorting the same vehicle: nothing was done
    QString message;      // French, one line: the folder written, or why nothing was
    QStringList lines;    // one JSON object per page, when sorted
};

class Interruption;

// Sorts the scan at `path` (its name as the file system holds it) into a new folder of the working
// directory, the output folder (named `shownOut` in the messages), named after the vehicle: the pages
// analysed with `threads` workers (0: one per core), one PDF per document written as generation
// writes it, the untyped kept pages into the "À classer" document. The documents are written into a
// hidden work folder that takes the vehicle's name only once complete. An existing folder is never
// touched; a scan that fails or is interrupted leaves nothing behind. While it is sorted the scan's
// vehicle, as its file names it, is claimed in the output folder: another run that sorts a scan of
// the same name at the same time leaves that scan aside, reported. Never throws.
// progress(done, total) follows the pages; `placed` runs once the folder is in place, before a signal
// can end the run.
SortedScan sortScan(const QByteArray& path, const QString& shownOut, int threads, Interruption& interruption,
                    const std::function<void(int done, int total)>& progress,
                    const std::function<void()>& placed = {});

} // namespace folvan::batch
