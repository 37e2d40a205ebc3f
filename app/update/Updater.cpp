#include "update/Updater.h"

#include "platform/AppInfo.h"
#include "update/Unzip.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <optional>

namespace folvan {
namespace {

constexpr auto checkInterval = std::chrono::seconds(14400);
constexpr int transferTimeout = 60000; // milliseconds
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
    if (!version.isString() || !url.isString() || !sha256.isString())
        return std::nullopt;
    return Updater::Release{version.toString(), url.toString(), sha256.toString()};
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

} // namespace

Updater::Setup Updater::Setup::running(const QString& version) {
    return Setup{version, QCoreApplication::applicationDirPath(), Updater::feed(), QDir::tempPath(), nullptr};
}

Updater::Updater(Setup setup, QObject* parent)
    : UpdateNotice(parent), m_setup(std::move(setup)), m_network(new QNetworkAccessManager(this)) {}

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
    if (QFileInfo(m_setup.bundle).suffix() != QStringLiteral("app"))
        return;
    m_running = true;
    QNetworkReply* reply = m_network->get(request(m_setup.feed));
    connect(reply, &QNetworkReply::finished, this, [this, reply, running] { readManifest(reply, running); });
}

QNetworkRequest Updater::request(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeout);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

void Updater::readManifest(QNetworkReply* reply, const QString& running) {
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return end();
    const std::optional<Release> release = decodeRelease(reply->readAll());
    if (!release)
        return end();
    if (!newer(release->version, m_installed.isEmpty() ? running : m_installed))
        return end();
    const std::optional<QUrl> location = releaseLocation(m_setup.feed, release->url);
    if (!location)
        return end();

    const QFileInfo bundle(m_setup.bundle);
    if (!QFileInfo(bundle.absolutePath()).isWritable() || !bundle.isWritable()) {
        setNotice(QStringLiteral("Folvan ") + release->version + QStringLiteral(" est disponible."),
                  *location);
        return end();
    }
    QNetworkReply* download = m_network->get(request(*location));
    connect(download, &QNetworkReply::finished, this,
            [this, download, release = *release] { readArchive(download, release); });
}

void Updater::readArchive(QNetworkReply* reply, const Release& release) {
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError &&
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 &&
        install(reply->readAll(), release)) {
        m_installed = release.version;
        setNotice(QStringLiteral("Folvan ") + release.version +
                      QStringLiteral(" est installé. Il sera utilisé au prochain lancement."),
                  QUrl());
    }
    end();
}

bool Updater::install(const QByteArray& archive, const Release& release) {
    const QByteArray digest = QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
    if (QString::fromLatin1(digest) != release.sha256.toLower())
        return false;
    const WorkFolder work(m_setup.temp);
    if (!work.made() || !Unzip::extract(archive, work.path()))
        return false;
    const QString unpacked = work.path() + u'/' + bundleName;
    const QFileInfo info(unpacked);
    if (!info.isDir() || info.isSymLink() || bundleVersion(unpacked) != release.version)
        return false;
    return m_setup.steps ? BundleSwap::replace(m_setup.bundle, unpacked, *m_setup.steps)
                         : BundleSwap::replace(m_setup.bundle, unpacked);
}

void Updater::end() {
    m_running = false;
    emit finished();
}

} // namespace folvan
