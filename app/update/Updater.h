#pragma once

#include "update/BundleSwap.h"
#include "update/UpdateNotice.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

namespace folvan {

// Keeps the application up to date from the update feed: checks at start and every four hours; a
// newer release is downloaded, verified and put in place of the application's bundle for the next
// launch, or announced with a download link when the bundle cannot be replaced. Lives on the main
// thread; a check never blocks it. Failures are silent and leave everything as it was.
class Updater : public UpdateNotice {
    Q_OBJECT

  public:
    // The feed's manifest.
    struct Release {
        QString version;
        QString url;
        QString sha256;
    };

    // What the updater works on. The application uses running(); tests point the updater at a fake
    // bundle and a local server.
    struct Setup {
        QString version; // the running version, "" when unknown
        QString bundle;  // the running application's folder; only a folder ending in ".app" updates
        QUrl feed;       // the manifest's location
        QString temp;    // where work folders are made
        // What carries out the bundle's replacement; null: the file system's own steps.
        BundleSwap::Steps* steps = nullptr;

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
    QNetworkRequest request(const QUrl& url) const;
    void readManifest(QNetworkReply* reply, const QString& running);
    void readArchive(QNetworkReply* reply, const Release& release);
    bool install(const QByteArray& archive, const Release& release);
    void end();

    Setup m_setup;
    QString m_installed;
    QTimer* m_timer = nullptr;
    bool m_running = false;
    QNetworkAccessManager* m_network;
};

} // namespace folvan
