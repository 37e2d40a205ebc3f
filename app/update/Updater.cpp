#include "update/Updater.h"

#include "platform/AppInfo.h"
#include "platform/Background.h"
#include "update/DownloadThread.h"
#include "update/Unzip.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace folvan {
namespace {

constexpr auto checkInterval = std::chrono::seconds(14400);
constexpr int transferTimeout = 60000; // milliseconds
constexpr qint64 feedLimit = 1024 * 1024;
// The archive is unpacked from memory: it may not be larger than what it may unpack to.
constexpr qint64 archiveLimit = Unzip::Limits{}.bytes;
const QString bundleName = QStringLiteral("Folvan.app");

#ifdef Q_OS_MACOS
const QString platformFolder = QStringLiteral("macos");
#else
const QString platformFolder = QStringLiteral("linux");
#endif

// The version written in a bundle's "Info.json", or "" when there is none.
QString bundleVersion(const QString& bundle) {
    const QString version = AppInfo::versionFrom(bundle + QStringLiteral("/Info.json"));
    return version == QStringLiteral("?") ? QString() : version;
}

std::optional<Updater::Release> decodeRelease(const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value("version");
    const QJsonValue url = object.value("url");
    const QJsonValue sha256 = object.value("sha256");
    const QJsonValue signature = object.value("signature");
    if (!version.isString() || !url.isString() || !sha256.isString() || !signature.isString())
        return std::nullopt;
    return Updater::Release{version.toString(), url.toString(), sha256.toString(),
                            QByteArray::fromBase64(signature.toString().toLatin1())};
}

// The release archive's location when it lies in the feed's folder: HTTPS, same host and port, and a
// path under the folder once "." and ".." are resolved (encoded ones included).
std::optional<QUrl> releaseLocation(const QUrl& feed, const QString& text) {
    const QUrl url = QUrl(text, QUrl::StrictMode).adjusted(QUrl::NormalizePathSegments);
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.scheme() != feed.scheme() ||
        url.host() != feed.host() || url.port(443) != feed.port(443))
        return std::nullopt;
    const QString folder = feed.adjusted(QUrl::RemoveFilename | QUrl::NormalizePathSegments).path();
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(folder))
        return std::nullopt;
    const QStringList parts = path.sliced(folder.size()).split(u'/');
    if (parts.contains(QStringLiteral(".")) || parts.contains(QStringLiteral("..")))
        return std::nullopt;
    return url;
}

// A piece of a version: an optional sign and decimal digits within 64 bits, otherwise 0.
qint64 versionNumber(QStringView piece) {
    const QStringView digits = piece.startsWith(u'+') || piece.startsWith(u'-') ? piece.sliced(1) : piece;
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    bool ok = false;
    const qint64 number = piece.toLongLong(&ok);
    return ok ? number : 0;
}

// "Folvan-update-<uuid>" in the temporary folder, removed with everything in it when dropped.
class WorkFolder {
  public:
    explicit WorkFolder(const QString& temp)
        : m_path(temp + QStringLiteral("/Folvan-update-") +
                 QUuid::createUuid().toString(QUuid::WithoutBraces)),
          m_made(QDir().mkpath(m_path)) {}
    ~WorkFolder() {
        if (m_made)
            QDir(m_path).removeRecursively();
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool made() const { return m_made; }
    QString path() const { return m_path; }

  private:
    QString m_path;
    bool m_made;
};

// A request of the updater's: from the network, never a cache, following redirects within the same
// origin only, given up when nothing arrives for a minute.
QNetworkRequest updateRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeout);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

// How an installation ended: installed, or the French reason when it was stopped: by the computer
// (the download link is offered with it), or by an archive that the release key did not sign
// (never offered).
struct Installation {
    bool installed = false;
    QString failure;
    bool offerDownload = true;
};

// Verifies, unpacks and puts the release in place of the bundle; runs on a worker.
Installation install(const QByteArray& archive, const Updater::Release& release,
                     const Updater::Setup& setup) {
    const QByteArray digest = QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
    if (QString::fromLatin1(digest) != release.sha256.toLower())
        return {};
    if (!ReleaseSignature::verify(archive, release.signature, setup.publicKey))
        return {false,
                QStringLiteral("Sa signature n’est pas celle des versions de Folvan : il a été refusé et "
                               "rien n’a été changé."),
                false};
    const WorkFolder work(setup.temp);
    if (!work.made())
        return {false, QStringLiteral("Le dossier temporaire ne peut pas être créé.")};
    const Unzip::Outcome unpacked = Unzip::extract(archive, work.path());
    if (!unpacked.ok())
        return {false, unpacked.failure == Unzip::Outcome::Failure::disk ? unpacked.message : QString()};
    const QString bundle = work.path() + u'/' + bundleName;
    const QFileInfo info(bundle);
    if (!info.isDir() || info.isSymLink() || bundleVersion(bundle) != release.version)
        return {};
    BundleSwap::recover(setup.bundle); // what an interrupted installation left
    const bool replaced = setup.steps ? BundleSwap::replace(setup.bundle, bundle, *setup.steps)
                                      : BundleSwap::replace(setup.bundle, bundle);
    return {replaced, {}};
}

} // namespace

Updater::Setup Updater::Setup::running(const QString& version) {
    return Setup{version, QCoreApplication::applicationDirPath(), Updater::feed(), QDir::tempPath(), nullptr};
}

Updater::Updater(Setup setup, QObject* parent)
    : UpdateNotice(parent), m_setup(std::move(setup)), m_deadline(new QTimer(this)),
      m_downloads(new DownloadThread(this)) {
    m_deadline->setSingleShot(true);
    // The download's end, or the next step's seeing that the time is up, ends the check.
    connect(m_deadline, &QTimer::timeout, m_downloads, &DownloadThread::abort);
}

Updater::~Updater() = default;

QUrl Updater::feed() {
    return QUrl(QStringLiteral("https://") + QStringLiteral(FOLVAN_UPDATE_HOST) +
                QStringLiteral("/downloads/folvan/") + platformFolder + QStringLiteral("/latest.json"));
}

bool Updater::newer(const QString& a, const QString& b) {
    const QList<QStringView> left = QStringView(a).split(u'.', Qt::SkipEmptyParts);
    const QList<QStringView> right = QStringView(b).split(u'.', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? versionNumber(left[i]) : 0;
        const qint64 y = i < right.size() ? versionNumber(right[i]) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

void Updater::start() {
    if (m_timer != nullptr)
        return;
    QTimer::singleShot(0, this, &Updater::check);
    m_timer = new QTimer(this);
    m_timer->setInterval(checkInterval);
    connect(m_timer, &QTimer::timeout, this, &Updater::check);
    m_timer->start();
}

void Updater::check() {
    if (m_running)
        return;
    const QString running = m_setup.version;
    if (running.isEmpty())
        return;
    // A bundle updates itself; a folder the user cannot write is an installation of the system's
    // (a package), which is only told of new versions; any other folder, a build tree, is left alone.
    if (!selfUpdating() && installedWritable())
        return;
    m_running = true;
    m_deadline->start(m_setup.deadline);
    m_downloads->get(updateRequest(m_setup.feed), feedLimit,
                     [this, running](std::optional<QByteArray> body) { readManifest(body, running); });
}

void Updater::readManifest(const std::optional<QByteArray>& body, const QString& running) {
    if (!body || !m_deadline->isActive())
        return end();
    const std::optional<Release> release = decodeRelease(*body);
    if (!release)
        return end();
    if (!newer(release->version, m_installed.isEmpty() ? running : m_installed))
        return end();
    const std::optional<QUrl> location = releaseLocation(m_setup.feed, release->url);
    if (!location)
        return end();

    if (!selfUpdating()) {
        // The package manager installs it.
        setNotice(QStringLiteral("Une nouvelle version de Folvan est disponible : ") + release->version +
                      QStringLiteral("."),
                  QUrl());
        return end();
    }
    if (!installedWritable()) {
        setNotice(QStringLiteral("Folvan ") + release->version + QStringLiteral(" est disponible."),
                  *location);
        return end();
    }
    m_downloads->get(updateRequest(*location), archiveLimit,
                     [this, release = *release, location = *location](std::optional<QByteArray> archive) {
                         readArchive(std::move(archive), release, location);
                     });
}

void Updater::readArchive(std::optional<QByteArray> archive, const Release& release, const QUrl& location) {
    if (!archive || !m_deadline->isActive())
        return end();
    m_deadline->stop(); // the installation runs to its end: a bundle is never left half swapped
    // Handed over, not copied: the worker frees it too.
    runInBackground(
        this,
        [archive = std::move(*archive), release, setup = m_setup] {
            return install(archive, release, setup);
        },
        [this, release, location](const Installation& installation) {
            if (installation.installed) {
                m_installed = release.version;
                setNotice(QStringLiteral("Folvan ") + release.version +
                              QStringLiteral(" est installé. Il sera utilisé au prochain lancement."),
                          QUrl());
            } else if (!installation.failure.isEmpty()) {
                setNotice(QStringLiteral("Folvan ") + release.version +
                              QStringLiteral(" n’a pas pu être installé. ") + installation.failure,
                          installation.offerDownload ? location : QUrl());
            }
            end();
        });
}

bool Updater::selfUpdating() const {
    return QFileInfo(m_setup.bundle).suffix() == QStringLiteral("app");
}

bool Updater::installedWritable() const {
    const QFileInfo bundle(m_setup.bundle);
    return QFileInfo(bundle.absolutePath()).isWritable() && bundle.isWritable();
}

void Updater::end() {
    m_deadline->stop();
    m_running = false;
    emit finished();
}

} // namespace folvan
