/*
 * Runs each download in the event loop of a worker thread and passes the outcome back to the
 * owner's thread as a queued call. Work reaches the worker through m_context, an object living
 * there, so the manager, the replies and each Body are touched on that thread alone. The reply's
 * signals fill the Body, and its finished signal settles the result, for aborted downloads too.
 */
#include "update/DownloadThread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <utility>

namespace folvan {
namespace {

// What a download gathers on the download thread.
struct Body {
    QByteArray bytes;
    qint64 limit = 0;
    bool over = false; // went over the limit: abandoned
};

// Moves what the reply holds to the end of the body, or abandons the download when the body would
// go over its limit.
void gather(QNetworkReply& reply, Body& body) {
    const qint64 available = reply.bytesAvailable();
    if (available <= 0)
        return;
    // With a limit of 100 and 90 bytes gathered, 10 more pass and 11 abandon the download. The
    // flag is set before abort(), which emits finished: that handler reads it.
    if (body.over || body.bytes.size() + available > body.limit) {
        body.over = true;
        reply.abort();
        return;
    }
    const qsizetype before = body.bytes.size();
    // Grown first so that the reply copies straight into the body, then cut back to what was read;
    // a read error (-1) counts as 0 bytes.
    body.bytes.resize(before + available);
    const qint64 read = reply.read(body.bytes.data() + before, available);
    body.bytes.resize(before + std::max<qint64>(read, 0));
}

} // namespace

// The context gets no parent, since Qt does not move an object that has one to another thread.
DownloadThread::DownloadThread(QObject* parent) : QObject(parent), m_context(new QObject) {
    m_thread.setObjectName(QStringLiteral("Folvan downloads"));
    m_context->moveToThread(&m_thread);
    // Deleted on the thread once its loop has ended: the manager, then, with it, any reply.
    connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
}

// A thread that never started emits no finished signal, so the context is deleted here in that
// case. Otherwise wait() must return before m_thread is destroyed.
DownloadThread::~DownloadThread() {
    if (m_thread.isRunning()) {
        m_thread.quit();
        m_thread.wait();
    } else {
        delete m_context;
    }
}

void DownloadThread::get(const QNetworkRequest& request, qint64 limit, Done done) {
    if (!m_thread.isRunning())
        m_thread.start();
    QMetaObject::invokeMethod(
        m_context,
        [this, context = m_context, request, limit, done = std::move(done)]() mutable {
            // Created on the first download, inside this call so that it belongs to the worker
            // thread, and found again as the context's child by later ones.
            auto* network = context->findChild<QNetworkAccessManager*>();
            if (network == nullptr)
                network = new QNetworkAccessManager(context);
            QNetworkReply* reply = network->get(request);
            auto body = std::make_shared<Body>();
            body->limit = limit;
            connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body] {
                // The whole body in one block, copied once.
                const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
                if (announced.isValid() && announced.toLongLong() > body->limit) {
                    body->over = true;
                    reply->abort();
                } else if (announced.isValid()) {
                    body->bytes.reserve(announced.toLongLong());
                }
            });
            connect(reply, &QIODevice::readyRead, reply, [reply, body] { gather(*reply, *body); });
            connect(reply, &QNetworkReply::finished, reply, [this, reply, body, done = std::move(done)] {
                // Takes the bytes that no readyRead has delivered yet, before the result is
                // decided.
                gather(*reply, *body);
                reply->deleteLater();
                std::optional<QByteArray> result;
                if (!body->over && reply->error() == QNetworkReply::NoError &&
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
                    result = std::move(body->bytes);
                // Posted to this object, so Qt drops the call if the object is destroyed first.
                QMetaObject::invokeMethod(
                    this, [done, result = std::move(result)]() mutable { done(std::move(result)); },
                    Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
}

void DownloadThread::abort() {
    QMetaObject::invokeMethod(
        m_context,
        [context = m_context] {
            // The search is recursive: replies are children of the manager, not of the context
            // itself.
            for (QNetworkReply* reply : context->findChildren<QNetworkReply*>())
                reply->abort();
        },
        Qt::QueuedConnection);
}

} // namespace folvan
