/*
 * Watches a folder for scans and tells, at each look, which are ready, refused or still arriving.
 * A file is opened only once its size and date have held still for the settle time, and its
 * verdict is kept until it changes. State passes from one look to the next through m_seen, so look
 * must be called repeatedly.
 */
#include "FolvanCore/ScanArrivals.h"

#include "FolvanCore/DossierError.h"
#include "FolvanCore/internal/pdf/PdfDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace folvan {

namespace {

// How many times `settle` a file that does not open whole is waited for before it is refused.
constexpr int patience = 10;

} // namespace

QString ArrivedScan::fileName() const {
    return QFileInfo(QFile::decodeName(path)).fileName();
}

ScanArrivals::ScanArrivals(QString folder, std::chrono::milliseconds settle)
    : m_folder(std::move(folder)), m_settle(settle) {}

void ScanArrivals::check(Sighting& sighting, Clock::time_point now) const {
    ArrivedScan& scan = sighting.scan;
    // With a settle time of 2 s, a file that does not open whole is refused, or accepted as
    // repaired, from 20 s on.
    const bool waitedLong = now - sighting.since >= patience * m_settle;
    try {
        const std::shared_ptr<const internal::PdfDocument> document = internal::PdfDocument::open(scan.path);
        if (document->repaired() && !waitedLong)
            return; // the end of the file, where its table lies, may not be written yet
        scan.state = ArrivedScan::State::ready;
        scan.pages = document->count();
    } catch (const DossierError& error) {
        // Returning with checked unset means the next look tries again. Other error codes refuse
        // the file at once, since waiting is only for unreadable ones.
        if (error.code() == DossierError::Code::unreadable && !waitedLong)
            return;
        scan.state = ArrivedScan::State::refused;
        scan.reason = error.message();
    }
    sighting.checked = true;
}

std::vector<ArrivedScan> ScanArrivals::look(Clock::time_point now) {
    // QDir::Time puts the newest files first, and the result keeps that order.
    const QFileInfoList files =
        QDir(m_folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files | QDir::Readable, QDir::Time);
    std::map<QByteArray, Sighting> seen;
    std::vector<ArrivedScan> scans;
    for (const QFileInfo& file : files) {
        const QByteArray path = QFile::encodeName(file.absoluteFilePath());
        auto known = m_seen.find(path);
        Sighting sighting;
        // A new size or date starts a fresh sighting, so the wait begins again and any earlier
        // verdict is dropped.
        if (known != m_seen.end() && known->second.size == file.size() &&
            known->second.modified == file.lastModified()) {
            sighting = std::move(known->second);
        } else {
            sighting.size = file.size();
            sighting.modified = file.lastModified();
            sighting.since = now;
            sighting.scan.path = path;
            sighting.scan.modified = sighting.modified;
            sighting.scan.size = sighting.size;
        }
        if (!sighting.checked && now - sighting.since >= m_settle)
            check(sighting, now);
        // The scan is copied out before the sighting is moved into the new map.
        scans.push_back(sighting.scan);
        seen.emplace(path, std::move(sighting));
    }
    // Replacing the whole map forgets files that have left the folder.
    m_seen = std::move(seen);
    return scans;
}

} // namespace folvan
