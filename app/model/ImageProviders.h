#pragma once

#include "model/PageImages.h"

#include <QQuickAsyncImageProvider>
#include <QQuickImageProvider>
#include <QThreadPool>
#include <memory>

class QQmlEngine;

namespace folvan {

class AppModel;

// "image://thumbs/<index>/<revision>": the stored 240-pixel thumbnail of a page. The revision
// changes whenever the thumbnail does, so QML's cache never shows a stale one.
class ThumbnailProvider : public QQuickImageProvider {
  public:
    static constexpr const char* id = "thumbs";
    explicit ThumbnailProvider(std::shared_ptr<const PageImages> images);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  private:
    std::shared_ptr<const PageImages> m_images;
};

// "image://preview/<index>/<longEdge>/<revision>": the page rendered anew at that long edge as
// its record describes it. The revision changes whenever the page's record does, so the image of
// an older record is never shown for a newer one. Pages are rendered on the provider's own threads,
// never on the thread that asks; the view shows its placeholder meanwhile.
class PreviewProvider : public QQuickAsyncImageProvider {
  public:
    static constexpr const char* id = "preview";
    explicit PreviewProvider(std::shared_ptr<const PageImages> images);
    ~PreviewProvider() override;
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

  private:
    std::shared_ptr<const PageImages> m_images;
    QThreadPool m_threads;
};

// Registers both providers of the model with the engine, which takes ownership of them.
void addImageProviders(QQmlEngine& engine, const AppModel& model);

} // namespace folvan
