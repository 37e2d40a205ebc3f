/*
 * Passes a PDF to m_open, or parks it in m_pending until install() supplies the callback. Only one
 * file is parked, so a later one replaces it.
 */
#include "platform/OpenFileRouter.h"

#include "platform/FileLocation.h"

#include <QFileInfo>
#include <utility>

namespace folvan {

void OpenFileRouter::openFiles(const QStringList& paths) {
    const QString path = firstPdf(paths);
    if (path.isEmpty())
        return;
    if (m_open)
        m_open(path);
    else
        m_pending = path;
}

void OpenFileRouter::install(Open open) {
    m_open = std::move(open);
    if (m_pending) {
        const QString path = *m_pending;
        // Emptied before the call, so a callback that comes back here does not find the same file
        // again.
        m_pending.reset();
        if (m_open)
            m_open(path);
    }
}

QString OpenFileRouter::firstPdf(const QStringList& paths) {
    for (const QString& path : paths) {
        if (isPdf(path))
            return path;
    }
    return {};
}

QString OpenFileRouter::droppedPdf(const QList<QUrl>& urls) {
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    const QString location = FileLocation::fromUrl(urls.first());
    return isPdf(location) ? location : QString();
}

bool OpenFileRouter::isPdf(const QString& path) {
    // Only the part after the last dot counts: "scan.v2.PDF" gives "PDF", then "pdf".
    return QFileInfo(path).suffix().toLower() == QStringLiteral("pdf");
}

} // namespace folvan
