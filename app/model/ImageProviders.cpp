#include "model/ImageProviders.h"

#include "model/AppModel.h"

#include <QQmlEngine>
#include <QStringList>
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

} // namespace

ThumbnailProvider::ThumbnailProvider(std::shared_ptr<const PageImages> images)
    : QQuickImageProvider(QQuickImageProvider::Image), m_images(std::move(images)) {}

QImage ThumbnailProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    bool ok = false;
    const int index = id.section('/', 0, 0).toInt(&ok);
    return served(ok ? m_images->thumbnail(index) : QImage(), size, requestedSize);
}

PreviewProvider::PreviewProvider(std::shared_ptr<const PageImages> images)
    : QQuickImageProvider(QQuickImageProvider::Image), m_images(std::move(images)) {}

QImage PreviewProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QStringList parts = id.split('/');
    bool indexOk = false;
    bool edgeOk = false;
    const int index = parts.value(0).toInt(&indexOk);
    const double longEdge = parts.value(1).toDouble(&edgeOk);
    QImage image;
    if (indexOk && edgeOk && longEdge > 0)
        image = m_images->preview(index, longEdge);
    return served(std::move(image), size, requestedSize);
}

void addImageProviders(QQmlEngine& engine, const AppModel& model) {
    engine.addImageProvider(ThumbnailProvider::id, new ThumbnailProvider(model.images()));
    engine.addImageProvider(PreviewProvider::id, new PreviewProvider(model.images()));
}

} // namespace folvan
