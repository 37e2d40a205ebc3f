#pragma once

#include "FolvanCore/Correction.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace folvan {

// The JSON Lines log "corrections.jsonl" in a folder. Holds no state: every call reads or writes
// the file anew. append, exportTo and clear throw FileWriteError on failure.
//
// The file is read line by line: a line that is not UTF-8, not JSON or not a JSON object is a broken
// record, skipped and counted, and never hides the other lines. Blank lines are no records at all.
// Reading a large log takes time: call the readers off the window's thread.
class CorrectionLog {
  public:
    // The well-formed records of the log and the broken lines left out.
    struct Tally {
        int records = 0;
        int skipped = 0;
        bool operator==(const Tally&) const = default;
    };

    explicit CorrectionLog(QString folder);

    QString folder() const { return m_folder; }
    QString path() const;

    // Adds the records in one write, on a line of their own even when the file's last line lacks
    // its line feed. A write that fails (disk full) is cut back: the file keeps its previous size.
    void append(const std::vector<Correction>& corrections) const;
    // The well-formed records, each line as it stands in the file.
    QStringList lines() const;
    int count() const;
    Tally tally() const;
    // Writes the well-formed records as one JSON array, replacing the file at path whole.
    Tally exportTo(const QString& path) const;
    void clear() const;

    // The log of this user: the "Folvan" folder of the user's data location.
    static QString defaultFolder();

  private:
    QString m_folder;
};

} // namespace folvan
