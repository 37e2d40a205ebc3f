#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>
#include <functional>
#include <optional>

class QNetworkRequest;

namespace folvan {

// Downloads on a thread of their own. The body's bytes are received, copied out of the network's
// buffers and gathered there, never on the thread that asked (copying tens of megabytes into new
// memory holds a thread for many milliseconds); that thread gets the whole body in one step. The
// thread starts with the first download and lasts as long as this object.
class DownloadThread : public QObject {
  public:
    // The body, or nothing when the download failed: a network error, a status other than 200, a
    // body over its limit, or abandoned.
    using Done = std::function<void(std::optional<QByteArray> body)>;

    explicit DownloadThread(QObject* parent = nullptr);
    // Abandons the downloads under way (their done is never called) and waits for the thread.
    ~DownloadThread() override;
    DownloadThread(const DownloadThread&) = delete;
    DownloadThread& operator=(const DownloadThread&) = delete;

    // Downloads request's target, abandoned as soon as its body, announced or received, is over limit
    // bytes; done is called on this object's thread once it has ended.
    void get(const QNetworkRequest& request, qint64 limit, Done done);
    // Abandons the downloads under way: their done gets nothing.
    void abort();

  private:
    QThread m_thread;
    QObject* m_context; // lives on m_thread; the network manager and its replies are its children
};

} // namespace folvan
