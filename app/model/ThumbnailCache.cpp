/*
 * Keeps one image per page and hands the whole table to m_pageImages after each change. draw()
 * numbers its request, and the result goes through put() only if that number is still the page's
 * latest.
 */
#include "model/ThumbnailCache.h"

#include "model/PageImages.h"
#include "model/PageListModel.h"
#include "model/ReadingJob.h"

#include <utility>

namespace folvan {

ThumbnailCache::ThumbnailCache(std::shared_ptr<PageImages> images, PageListModel* pageList, QObject* parent)
    : QObject(parent), m_pageImages(std::move(images)), m_pageList(pageList), m_jobs(this) {}

ThumbnailCache::~ThumbnailCache() = default;

void ThumbnailCache::reset(QHash<int, QImage> thumbs) {
    m_requests.clear();
    m_thumbs = std::move(thumbs);
    m_pageImages->setThumbs(m_thumbs);
    emit changed(-1);
}

void ThumbnailCache::put(int index, const QImage& image) {
    if (image.isNull())
        m_thumbs.remove(index);
    else
        m_thumbs.insert(index, image);
    m_pageImages->setThumbs(m_thumbs);
    m_pageList->setThumbnail(index, !image.isNull());
}

void ThumbnailCache::draw(std::shared_ptr<const Dossier> dossier, const PageState& page) {
    const int request = ++m_lastRequest;
    m_requests.insert(page.index, request);
    m_jobs.run([dossier = std::move(dossier),
                page] { return dossier ? dossier->image(page, thumbnailEdge) : QImage(); },
               [this, index = page.index, request](const QImage& image) {
                   // Of requests 7 and 8 for one page, only 8 is kept. A page without a request
                   // gives 0, which no drawing carries as numbers start at 1, so reset() and
                   // forget() cancel this way too.
                   if (m_requests.value(index) != request)
                       return;
                   m_requests.remove(index);
                   put(index, image);
                   emit changed(index);
               });
}

} // namespace folvan
