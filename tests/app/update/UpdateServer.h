/*
 * Builds in memory what an update check downloads, and serves it on a loopback port. release()
 * lists the entries of a bundle and zip() packs them; the archive's sha256() goes into manifest(),
 * and both are put in a WebServer's table with answer(). The server comes first, because the
 * archive's address in the manifest holds a port known only once it listens. HTTPS servers and
 * their clients share the one certificate of credentials(), so trustCredentials() has to run
 * before a client connects. Requests are answered from the event loop of the server's thread, so
 * the caller must keep that loop turning.
 */
#pragma once

// A release served as the update feed serves it, for the updater's tests and benchmarks: a web server
// on 127.0.0.1 with a certificate trusted by this program only, release archives and their manifests.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <utility>
#include <vector>

namespace folvan::test {

// A self-signed certificate for 127.0.0.1, made for this run and trusted by this test program only
// (see trustCredentials).
struct Credentials {
    QSslCertificate certificate;
    QSslKey key;
};

// Made on the first call and kept until the program ends, so servers and clients agree on one
// certificate. If the files cannot be opened, the certificate is null, which callers have to test.
// Both files are read into memory before the temporary folder goes.
inline const Credentials& credentials() {
    static const Credentials made = [] {
        QTemporaryDir dir;
        const QString key = dir.filePath("key.pem");
        const QString certificate = dir.filePath("certificate.pem");
        QProcess openssl;
        // -nodes leaves the key without a passphrase, so it can be read back unattended. The
        // address is also given as an alternative name of type IP, where TLS clients look when the
        // host is an address.
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-keyout", key, "-out", certificate, "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        openssl.waitForFinished(60000);
        QFile keyFile(key);
        QFile certificateFile(certificate);
        if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
            return Credentials{QSslCertificate(QByteArray()), QSslKey()};
        return Credentials{QSslCertificate(certificateFile.readAll()), QSslKey(keyFile.readAll(), QSsl::Ec)};
    }();
    return made;
}

// Adds the certificate to the authorities every connection of this program trusts, the updaters'
// included; the application itself trusts the system's alone.
inline void trustCredentials() {
    // The static's initializer runs once, so repeated calls do not add the certificate again. Only
    // configurations taken from the default afterwards hold it.
    static const bool trusted = [] {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificate(credentials().certificate);
        QSslConfiguration::setDefaultConfiguration(ssl);
        return true;
    }();
    (void)trusted;
}

// A web server on 127.0.0.1, HTTPS unless told, answering GET requests from a table of paths; one
// request per connection.
class WebServer {
  public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray headers; // extra header lines, each ending in "\r\n"
        bool stall = false; // announces more than the body and never ends, as a trickle does
    };

    enum class Scheme { https, http };

    // Port 0 lets the system choose a free port, so several servers can run side by side. The
    // connection below captures `this`: the server object must stay at its address.
    explicit WebServer(Scheme scheme = Scheme::https) : m_scheme(scheme) {
        if (scheme == Scheme::https) {
            auto server = std::make_unique<QSslServer>();
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setLocalCertificate(credentials().certificate);
            ssl.setPrivateKey(credentials().key);
            server->setSslConfiguration(ssl);
            m_server = std::move(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        m_server->listen(QHostAddress::LocalHost, 0);
        // Sent once a connection is in the queue, which for HTTPS is after the encryption
        // handshake, so accept() finds a socket ready to be read.
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, [this] { accept(); });
    }

    // `path` starts with a slash and is filled in last: a path such as "/linux/%2e%2e/x" contains
    // %2, which a later arg() would take for a place to fill.
    QString url(const QString& path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(m_scheme == Scheme::https ? "https" : "http")
            .arg(m_server->serverPort())
            .arg(path);
    }
    void answer(const QString& path, Answer answer) { m_answers[path] = std::move(answer); }
    // 0 for a path nobody asked for; value() adds no entry to the table.
    int hits(const QString& path) const { return m_hits.value(path); }
    int requests() const { return m_requests; }

  private:
    void accept() {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The request may have arrived before readyRead was connected, and no signal would
            // come for those bytes. With nothing to read yet, this call just returns.
            serve(socket);
        }
    }

    void serve(QTcpSocket* socket) {
        // A request can come in pieces, which are gathered per socket until the blank line that
        // ends the headers. The reference dies with the remove() below, so the path is taken
        // first.
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // The second word of the request line: "GET /a HTTP/1.1" gives "/a". It is empty if there
        // is none.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        m_pending.remove(socket);
        ++m_requests;
        ++m_hits[path];
        const Answer answer = m_answers.value(path, Answer{404, "not found", {}});
        // A stalled answer with the body "{" announces 1001 bytes and sends 1, so the client goes
        // on waiting for the other 1000.
        const qsizetype announced = answer.body.size() + (answer.stall ? 1000 : 0);
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) +
                      " Answer\r\nContent-Length: " + QByteArray::number(announced) +
                      "\r\nConnection: close\r\n" + answer.headers + "\r\n" + answer.body);
        // disconnectFromHost() still sends what is buffered, and the socket is deleted once
        // disconnected. A stalled one is left open.
        if (!answer.stall)
            socket->disconnectFromHost();
    }

    Scheme m_scheme;
    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_hits;
    QHash<QTcpSocket*, QByteArray> m_pending;
    int m_requests = 0;
};

// One entry of a test archive: a file (data = content), a folder, or a link (data = target).
struct Entry {
    // `program` is a file packed with mode 755 instead of 644.
    enum class Kind { file, program, folder, link };
    Kind kind;
    QByteArray name;
    QByteArray data;
};

// Packs the entries in the order given, which matters when a file is to be written through a link
// packed before it. `bytes` is declared before `out`, so it outlives the writer that appends to
// it.
inline QByteArray zip(const std::vector<Entry>& entries) {
    QByteArray bytes;
    const std::unique_ptr<archive, decltype(&archive_write_free)> out(archive_write_new(),
                                                                      &archive_write_free);
    archive_write_set_format_zip(out.get());
    // No padding after the last block: the bytes end where the zip does.
    archive_write_set_bytes_in_last_block(out.get(), 1);
    const auto append = [](archive*, void* target, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<QByteArray*>(target)->append(static_cast<const char*>(buffer), qsizetype(length));
        return la_ssize_t(length);
    };
    archive_write_open(out.get(), &bytes, nullptr, append, nullptr);
    for (const Entry& e : entries) {
        const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                                  &archive_entry_free);
        archive_entry_set_pathname(entry.get(), e.name.constData());
        switch (e.kind) {
        case Entry::Kind::file:
        case Entry::Kind::program:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_perm(entry.get(), e.kind == Entry::Kind::program ? 0755 : 0644);
            archive_entry_set_size(entry.get(), e.data.size());
            break;
        case Entry::Kind::folder:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            archive_entry_set_perm(entry.get(), 0755);
            break;
        case Entry::Kind::link:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_perm(entry.get(), 0777);
            archive_entry_set_symlink(entry.get(), e.data.constData());
            break;
        }
        archive_write_header(out.get(), entry.get());
        if (e.kind == Entry::Kind::file || e.kind == Entry::Kind::program)
            archive_write_data(out.get(), e.data.constData(), size_t(e.data.size()));
    }
    // Closing writes the zip's central directory through `append`, so it has to happen before
    // `bytes` is returned.
    archive_write_close(out.get());
    return bytes;
}

// Also used by the tests as the expected content of an installed Info.json. The version is put in
// without escaping.
inline QByteArray infoJson(const QByteArray& version) {
    return "{\"CFBundleShortVersionString\": \"" + version + "\"}\n";
}

// A release archive: Folvan.app with its program, Info.json and a link inside the bundle, then
// `extra` entries.
inline QByteArray release(const QByteArray& version, const std::vector<Entry>& extra = {},
                          const QByteArray& bundle = "Folvan.app") {
    // Five entries, a number the tests of the unpacking limits count on. The lib folder has no
    // entry of its own, so unpacking must create it from the paths of the files in it.
    std::vector<Entry> entries = {
        {Entry::Kind::folder, bundle + "/", {}},
        {Entry::Kind::program, bundle + "/folvan", "program " + version},
        {Entry::Kind::file, bundle + "/Info.json", infoJson(version)},
        {Entry::Kind::file, bundle + "/lib/libfolvan.so.1", "library"},
        {Entry::Kind::link, bundle + "/lib/libfolvan.so", "libfolvan.so.1"},
    };
    entries.insert(entries.end(), extra.begin(), extra.end());
    return zip(entries);
}

inline QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The default signature has the right length, 64 bytes, but signs nothing: enough for feeds that
// are turned down before their archive is asked for.
inline QByteArray manifest(const QString& version, const QString& url, const QString& digest,
                           const QByteArray& signature = QByteArray(64, 'x')) {
    return QJsonDocument(QJsonObject{{"version", version},
                                     {"url", url},
                                     {"sha256", digest},
                                     {"signature", QString::fromLatin1(signature.toBase64())}})
        .toJson();
}

} // namespace folvan::test
