#pragma once

#include "update/BundleSwap.h"
#include "update/ReleaseSignature.h"
#include "update/UpdateNotice.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

class QTimer;

namespace folvan {

class DownloadThread;

// Keeps the application up to date from the update feed: checks at start and every four hours; a
// newer release is downloaded, verified and put in place of the application's bundle for the next
// launch, or announced with a download link when the bundle cannot be replaced; an installation of
// the system's (a package) is only told that a new version exists. Lives on the main
// thread; a check never blocks it: the feed and the archive are downloaded on a thread of their own,
// and the archive is verified, unpacked and installed on a worker. A
// check gives up after `deadline` whatever the network does, and reads at most 1 MB of feed. Failures
// leave everything as it was and are silent, except an installation that the computer itself stopped
// (no space, a write that failed): that one is announced, with the download link, and an archive that
// the release key did not sign, refused before it is unpacked and announced without the link.
class Updater : public UpdateNotice {
    Q_OBJECT

  public:
    // The feed's manifest.
    struct Release {
        QString version;
        QString url;
        QString sha256;
        QByteArray signature; // Ed25519, of the archive by the release key
    };

    // What the updater works on. The application uses running(); tests point the updater at a fake
    // bundle and a local server.
    struct Setup {
        QString version; // the running version, "" when unknown
        // The running application's folder: one ending in ".app" updates itself; another that the
        // user cannot write (a package's) is only told of new versions.
        QString bundle;
        QUrl feed;    // the manifest's location
        QString temp; // where work folders are made
        // What carries out the bundle's replacement; null: the file system's own steps. Used on the
        // installation's worker.
        BundleSwap::Steps* steps = nullptr;
        // The longest a whole check may last, downloads included.
        std::chrono::milliseconds deadline = std::chrono::minutes(2);
        // The public half of the key that release archives must be signed with.
        QByteArray publicKey = ReleaseSignature::builtInKey();

        // The running program of this version ("" when unknown): its folder is the bundle.
        static Setup running(const QString& version);
    };

    explicit Updater(Setup setup, QObject* parent = nullptr);
    ~Updater() override;

    // Begins the checks: one at once, then one every four hours. Only the first call counts.
    void start() override;
    // One complete check, download and installation included. Returns at once; finished() tells
    // when a check that started has ended. Does nothing while another check runs.
    Q_INVOKABLE void check();

    // Whether version a is newer than version b (dot-separated numbers).
    static bool newer(const QString& a, const QString& b);
    // https://<update host>/downloads/folvan/<platform>/latest.json
    static QUrl feed();

  signals:
    void finished();

  private:
    // The feed's body, or nothing when it could not be read in time.
    void readManifest(const std::optional<QByteArray>& body, const QString& running);
    // Installs the downloaded archive on a worker.
    void readArchive(std::optional<QByteArray> archive, const Release& release, const QUrl& location);
    // Whether the bundle is one that replaces itself (a folder ending in ".app").
    bool selfUpdating() const;
    // Whether the user can replace the bundle's folder.
    bool installedWritable() const;
    void end();

    Setup m_setup;
    QString m_installed;
    QTimer* m_timer = nullptr;
    QTimer* m_deadline; // abandons the check's downloads
    bool m_running = false;
    DownloadThread* m_downloads;
};

} // namespace folvan
