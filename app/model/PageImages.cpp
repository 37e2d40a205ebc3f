/*
 * Keeps the image sources behind one mutex: setters replace them whole, and readers copy what they
 * need under the lock.
 */
#include "model/PageImages.h"

#include <QMutexLocker>
#include <optional>
#include <utility>

namespace folvan {

void PageImages::setDossier(std::shared_ptr<const Dossier> dossier) {
    QMutexLocker lock(&m_mutex);
    m_dossier = std::move(dossier);
}

void PageImages::setPages(const std::vector<PageState>& pages) {
    QHash<int, PageState> byIndex;
    for (const PageState& page : pages) {
        // The first record wins when an index occurs twice.
        if (!byIndex.contains(page.index))
            byIndex.insert(page.index, page);
    }
    QMutexLocker lock(&m_mutex);
    // Swapping keeps the lock short: the old table is freed after it is released.
    m_pages.swap(byIndex);
}

void PageImages::setThumbs(const QHash<int, QImage>& thumbs) {
    QMutexLocker lock(&m_mutex);
    m_thumbs = thumbs;
}

QImage PageImages::thumbnail(int index) const {
    QMutexLocker lock(&m_mutex);
    return m_thumbs.value(index);
}

QImage PageImages::preview(int index, double longEdge) const {
    std::shared_ptr<const Dossier> dossier;
    std::optional<PageState> page;
    {
        // Only the copying is locked; rendering runs outside, with the shared pointer keeping the
        // dossier alive.
        QMutexLocker lock(&m_mutex);
        dossier = m_dossier;
        const auto found = m_pages.constFind(index);
        if (found != m_pages.constEnd())
            page = *found;
    }
    if (!dossier || !page)
        return {};
    return dossier->image(*page, longEdge);
}

} // namespace folvan
