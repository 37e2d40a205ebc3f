#pragma once

#include <FolvanCore/Dossier.h>
#include <FolvanCore/PageState.h>

#include <QHash>
#include <QImage>
#include <QMutex>
#include <memory>
#include <vector>

namespace folvan {

// What the image providers may read from any thread: a copy of the model's open dossier, page
// records and thumbnails, which the model refreshes on the main thread after every change.
class PageImages {
  public:
    void setDossier(std::shared_ptr<const Dossier> dossier);
    void setPages(const std::vector<PageState>& pages);
    void setThumbs(const QHash<int, QImage>& thumbs);

    // The stored thumbnail of the page with this index; null when there is none.
    QImage thumbnail(int index) const;
    // The page with this index rendered as its record describes it; null when no dossier is open,
    // no page has that index or the page cannot be rendered.
    QImage preview(int index, double longEdge) const;

  private:
    mutable QMutex m_mutex;
    std::shared_ptr<const Dossier> m_dossier;
    QHash<int, PageState> m_pages;
    QHash<int, QImage> m_thumbs;
};

} // namespace folvan
