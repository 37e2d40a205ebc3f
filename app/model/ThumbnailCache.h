#pragma once

#include "model/JobRunner.h"

#include <FolvanCore/Dossier.h>
#include <FolvanCore/PageState.h>

#include <QHash>
#include <QImage>
#include <QObject>
#include <memory>

namespace folvan {

class PageImages;
class PageListModel;

// The pages' thumbnails, by page index. A new scan brings them all; a turned page's is drawn again on
// a worker of its own, and the image is kept only if no later request for the page, or new scan, came
// before it. Every change reaches the image providers (PageImages) and gives the page a new address in
// the list. Lives on the main thread.
class ThumbnailCache : public QObject {
    Q_OBJECT

  public:
    ThumbnailCache(std::shared_ptr<PageImages> images, PageListModel* pageList, QObject* parent = nullptr);
    ~ThumbnailCache() override;

    const QHash<int, QImage>& images() const { return m_thumbs; }
    // The page's thumbnail; null when it has none.
    QImage value(int index) const { return m_thumbs.value(index); }
    // Whether a thumbnail is being drawn again on a worker.
    bool drawing() const { return !m_requests.isEmpty(); }

    // A new scan's thumbnails; drawings still running are forgotten.
    void reset(QHash<int, QImage> thumbs);
    // Keeps the image as the page's thumbnail (a null image: none).
    void put(int index, const QImage& image);
    // Draws the page's thumbnail as its record describes it, on a worker; the list shows none meanwhile.
    void draw(std::shared_ptr<const Dossier> dossier, const PageState& page);
    // The drawing running for the page, if any, is no longer wanted.
    void forget(int index) { m_requests.remove(index); }

  signals:
    // A thumbnail was drawn again (the page's index), or every one changed (-1).
    void changed(int index);

  private:
    std::shared_ptr<PageImages> m_pageImages;
    PageListModel* m_pageList;
    QHash<int, QImage> m_thumbs;
    // The thumbnails being drawn again, by page index: the latest request of a page wins.
    QHash<int, int> m_requests;
    int m_lastRequest = 0;
    // Last, so that it waits for a running drawing before the rest goes.
    JobRunner m_jobs;
};

} // namespace folvan
