#include "model/ImageProviders.h"

#include "model/AppModel.h"

#include <QQmlEngine>
#include <QStringList>
#include <atomic>
#include <functional>
#include <utility>

namespace folvan {

namespace {

// The image as served: scaled down into the requested size when QML asks for one.
QImage served(QImage image, QSize* size, const QSize& requestedSize) {
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}

// An image made on a worker thread and handed to the view when it is done. One the view no longer
// wants (the user moved past it) is not drawn if its turn has not come yet; it still finishes, empty,
// as the view expects of a cancelled response.
class RenderedImage : public QQuickImageResponse {
  public:
    RenderedImage(QThreadPool& threads, std::function<QImage()> render, QSize requestedSize) {
        threads.start([this, render = std::move(render), requestedSize] {
            QImage image = m_cancelled ? QImage() : served(render(), nullptr, requestedSize);
            QMetaObject::invokeMethod(
                this,
                [this, image = std::move(image)]() mutable {
                    m_image = std::move(image);
                    emit finished();
                },
                Qt::QueuedConnection);
        });
    }

    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    void cancel() override { m_cancelled = true; }

  private:
    QImage m_image;
    std::atomic<bool> m_cancelled = false;
};

} // namespace

ThumbnailProvider::ThumbnailProvider(std::shared_ptr<const PageImages> images)
    : QQuickImageProvider(QQuickImageProvider::Image), m_images(std::move(images)) {}

QImage ThumbnailProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    bool ok = false;
    const int index = id.section('/', 0, 0).toInt(&ok);
    return served(ok ? m_images->thumbnail(index) : QImage(), size, requestedSize);
}

PreviewProvider::PreviewProvider(std::shared_ptr<const PageImages> images) : m_images(std::move(images)) {}

PreviewProvider::~PreviewProvider() {
    m_threads.waitForDone();
}

QQuickImageResponse* PreviewProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
    const QStringList parts = id.split('/');
    bool indexOk = false;
    bool edgeOk = false;
    const int index = parts.value(0).toInt(&indexOk);
    const double longEdge = parts.value(1).toDouble(&edgeOk);
    const bool valid = indexOk && edgeOk && longEdge > 0;
    return new RenderedImage(
        m_threads,
        [images = m_images, valid, index, longEdge] {
            return valid ? images->preview(index, longEdge) : QImage();
        },
        requestedSize);
}

void addImageProviders(QQmlEngine& engine, const AppModel& model) {
    engine.addImageProvider(ThumbnailProvider::id, new ThumbnailProvider(model.images()));
    engine.addImageProvider(PreviewProvider::id, new PreviewProvider(model.images()));
}

} // namespace folvan
