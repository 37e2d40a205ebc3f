#pragma once

#include "FolvanCore/Correction.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace folvan {

// The JSON Lines log "corrections.jsonl" in a folder. Holds no state: every call reads or writes
// the file anew. append, exportTo and clear throw FileWriteError on failure.
class CorrectionLog {
  public:
    explicit CorrectionLog(QString folder);

    QString folder() const { return m_folder; }
    QString path() const;

    void append(const std::vector<Correction>& corrections) const;
    QStringList lines() const;
    int count() const;
    void exportTo(const QString& path) const;
    void clear() const;

    // The log of this user: the "Folvan" folder of the user's data location.
    static QString defaultFolder();

  private:
    QString m_folder;
};

} // namespace folvan
