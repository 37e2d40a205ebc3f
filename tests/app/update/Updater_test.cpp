/*
 * Runs whole update checks against a local web server and real folders, then compares folder
 * trees, request counts and messages with what is expected. Each fixture test starts from a 0.1.0
 * bundle in a temporary folder: offer() publishes an archive with its manifest, setup() gives the
 * updater's settings, and check() turns the event loop until the check ends. Server and updater
 * both depend on that loop, so a test that blocked it would stop them. The user may be told of an
 * installation, a refusal or a release that is merely available, or nothing. The Unzip tests call
 * the unpacking directly.
 */
#include "app/update/ReleaseKey.h"
#include "app/update/UpdateServer.h"
#include "support/FolderTree.h"
#include "support/PrintQt.h"
#include "update/Unzip.h"
#include "update/Updater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QThread>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using folvan::Updater;
using folvan::test::credentials;
using folvan::test::Entry;
using folvan::test::folderTree;
using folvan::test::infoJson;
using folvan::test::manifest;
using folvan::test::release;
using folvan::test::sha256;
using folvan::test::trustCredentials;
using folvan::test::WebServer;
using folvan::test::writeFile;
using folvan::test::zip;

namespace {

// The archive lies in the feed's own folder, /downloads/folvan/linux/. The cases that move it to
// another folder, port or host are refused for leaving that place.
const QString feedPath = QStringLiteral("/downloads/folvan/linux/latest.json");
const QString archivePath = QStringLiteral("/downloads/folvan/linux/Folvan-0.2.0-linux.zip");

// One application for the whole program, made on first use. Qt keeps references to argc and argv,
// so these are static too and live as long as it does.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "Updater_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class UpdaterTest : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test's body from running. The certificate is trusted before
    // any updater exists, so that its HTTPS requests accept the server.
    void SetUp() override {
        ASSERT_FALSE(credentials().certificate.isNull()) << "openssl could not make a certificate";
        trustCredentials();
        ASSERT_TRUE(m_dir.isValid());
        m_bundle = m_dir.filePath("apps/Folvan.app");
        m_temp = m_dir.filePath("tmp");
        writeFile(m_bundle + "/folvan", "program 0.1.0", true);
        writeFile(m_bundle + "/Info.json", infoJson("0.1.0"));
        QDir().mkpath(m_temp);
        // Taken once the 0.1.0 bundle is complete: this is the state that a check which installs
        // nothing must leave behind.
        m_old = folderTree(m_dir.filePath("apps"));
    }

    // Returned by value, so a test can change one setting without touching the others. The tests'
    // public key matches the one offer() signs with; with the program's built-in key these
    // archives would be refused.
    Updater::Setup setup() const {
        Updater::Setup setup{"0.1.0", m_bundle, QUrl(m_server.url(feedPath)), m_temp, nullptr};
        setup.publicKey = folvan::test::testPublicKey();
        return setup;
    }

    // Serves `archive` at archivePath and a manifest for it (digest as computed and the archive
    // signed with the tests' release key unless given).
    void offer(const QString& version, const QByteArray& archive, const QString& digest = {},
               const QByteArray& signature = {}) {
        // Each call replaces the answers of the one before. An empty digest or signature means
        // "compute it", so a manifest with an empty one cannot be offered through here.
        m_server.answer(archivePath, {200, archive, {}});
        m_server.answer(feedPath,
                        {200,
                         manifest(version, m_server.url(archivePath),
                                  digest.isEmpty() ? QString(sha256(archive)) : digest,
                                  signature.isEmpty() ? folvan::test::signatureOf(archive) : signature),
                         {}});
    }

    // Runs one check to its end.
    static void check(Updater& updater) {
        // The spy exists before the check starts, so no signal can be missed. wait() turns the
        // event loop, which lets m_server answer meanwhile. The ASSERT leaves only this function,
        // and the calling test goes on.
        QSignalSpy finished(&updater, &Updater::finished);
        updater.check();
        ASSERT_TRUE(finished.wait(20000)) << "the check did not end";
    }

    // The bundle, its folder and the temporary folder are as before the check, and no message.
    void expectUntouched(const Updater& updater) const {
        EXPECT_EQ(folderTree(m_dir.filePath("apps")), m_old);
        // The temporary folder itself stays; an empty tree means that a work folder was either
        // never made or removed again.
        EXPECT_TRUE(folderTree(m_temp).isEmpty());
        EXPECT_EQ(updater.message(), QString());
        EXPECT_FALSE(updater.hasMessage());
        EXPECT_TRUE(updater.link().isEmpty());
    }

    // Members are built in the order they are declared, and the server's sockets need an
    // application for their events. Moving this below m_server would break that.
    QCoreApplication& m_application = application(); // before the server
    QTemporaryDir m_dir;
    QString m_bundle;
    QString m_temp;
    // Relative path to a description such as "file 755: program 0.2.0" or "link ->
    // libfolvan.so.1", so comparing two maps covers permissions and link targets as well as
    // content.
    QMap<QString, QString> m_old;
    WebServer m_server;
};

TEST(UpdaterNewer, ComparesDotSeparatedNumbers) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // Missing parts count as 0, so 1.2 equals 1.2.0, and empty ones are skipped: 1..3 reads as 1.3
    // and beats 1.2. In these rows a part that is not a number or does not fit 64 bits does not
    // make a version newer: 1.3-beta loses to 1.2. The last pair differs by one at the top of the
    // signed 64-bit range, which a comparison in floating point would call equal.
    const Case cases[] = {
        {"1.10", "1.9", true},      {"1.9", "1.10", false},
        {"1.2", "1.2.0", false},    {"1.2.0", "1.2", false},
        {"2", "1.99.5", true},      {"1.4.2", "1.4.2", false},
        {"1.3-beta", "1.2", false}, {"1.3", "1.2-beta", true},
        {"1..3", "1.2", true},      {"1..2", "1.2", false},
        {"+2", "1", true},          {"-1", "0", false},
        {"1. 3", "1.2", false},     {"1.99999999999999999999", "1.1", false},
        {"", "0", false},           {"1.9223372036854775807", "1.9223372036854775806", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Updater::newer(c.a, c.b), c.newer) << c.a << " against " << c.b;
}

TEST_F(UpdaterTest, InstallsANewerReleaseOnceForTheNextLaunch) {
    const QByteArray archive = release("0.2.0");
    // The digest is offered in capitals while sha256() gives small letters: the comparison must
    // not depend on case.
    offer("0.2.0", archive, QString(sha256(archive)).toUpper());
    Updater updater(setup());
    QSignalSpy messages(&updater, &Updater::messageChanged);

    check(updater);

    EXPECT_EQ(updater.message(), "Folvan 0.2.0 est installé. Il sera utilisé au prochain lancement.");
    EXPECT_TRUE(updater.hasMessage());
    EXPECT_TRUE(updater.link().isEmpty());
    EXPECT_EQ(messages.count(), 1);
    // The whole apps folder is listed, not just the bundle, so a copy of the old bundle or a
    // half-made new one left beside it would fail the comparison.
    const QMap<QString, QString> installed = {
        {"Folvan.app", "folder"},
        {"Folvan.app/folvan", "file 755: program 0.2.0"},
        {"Folvan.app/Info.json", "file 644: " + QString::fromUtf8(infoJson("0.2.0"))},
        {"Folvan.app/lib", "folder"},
        {"Folvan.app/lib/libfolvan.so.1", "file 644: library"},
        {"Folvan.app/lib/libfolvan.so", "link -> libfolvan.so.1"},
    };
    EXPECT_EQ(folderTree(m_dir.filePath("apps")), installed);
    EXPECT_TRUE(folderTree(m_temp).isEmpty());

    // The same manifest again: the installed version is the base now.
    check(updater);
    // The second check asks for the feed again but not for the archive: the updater now compares
    // with 0.2.0, although its setup still says 0.1.0.
    EXPECT_EQ(m_server.hits(feedPath), 2);
    EXPECT_EQ(m_server.hits(archivePath), 1);
    EXPECT_EQ(updater.message(), "Folvan 0.2.0 est installé. Il sera utilisé au prochain lancement.");
    EXPECT_EQ(folderTree(m_dir.filePath("apps")), installed);
}

// The release target packs the installed bundle with "cmake -E tar --format=zip": such an archive
// installs.
TEST_F(UpdaterTest, InstallsAnArchivePackedLikeTheReleaseTarget) {
    const QString stage = m_dir.filePath("release");
    writeFile(stage + "/Folvan.app/folvan", "program 0.2.0", true);
    writeFile(stage + "/Folvan.app/Info.json", infoJson("0.2.0"));
    QProcess cmake;
    // Packing from inside the stage folder gives entries named "Folvan.app/...", with the bundle
    // at the top of the archive as the updater expects it.
    cmake.setWorkingDirectory(stage);
    cmake.start("cmake", {"-E", "tar", "cf", "release.zip", "--format=zip", "Folvan.app"});
    // waitForFinished() also returns false when cmake could not be started, so a computer without
    // it skips the test instead of failing.
    if (!cmake.waitForFinished(60000) || cmake.exitCode() != 0)
        GTEST_SKIP() << "cmake is not available";
    QFile packed(stage + "/release.zip");
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    offer("0.2.0", packed.readAll());
    Updater updater(setup());
    check(updater);
    EXPECT_EQ(updater.message(), "Folvan 0.2.0 est installé. Il sera utilisé au prochain lancement.");
    EXPECT_EQ(folderTree(m_bundle), folderTree(stage + "/Folvan.app"));
}

TEST_F(UpdaterTest, IgnoresFeedsWithoutAUsableNewerRelease) {
    const QByteArray archive = release("0.2.0");
    const QString digest = sha256(archive);
    const auto at = [this](const QString& path) { return m_server.url(path); };
    // Same host and path, with only the port one higher, so nothing but the port can be the reason
    // for ignoring it.
    const QString otherPort =
        QStringLiteral("https://127.0.0.1:%1%2").arg(QUrl(at("/")).port() + 1).arg(archivePath);
    struct Case {
        const char* name;
        WebServer::Answer feed;
    };
    // The 404 and 500 answers carry a full manifest, so their status alone rules them out.
    // "linux-old" begins like "linux": comparing the paths without the closing slash would let it
    // through. The encoded cases leave the folder only once decoded, "%2e%2e" being "..". For
    // plain HTTP, mid(5) drops "https" and keeps "://127.0.0.1...".
    const Case cases[] = {
        {"not modified", {304, {}, {}}},
        {"not found", {404, manifest("0.2.0", at(archivePath), digest), {}}},
        {"server error", {500, manifest("0.2.0", at(archivePath), digest), {}}},
        {"not JSON", {200, "version 0.2.0", {}}},
        {"a JSON array", {200, "[\"0.2.0\"]", {}}},
        {"no digest",
         {200, QJsonDocument(QJsonObject{{"version", "0.2.0"}, {"url", at(archivePath)}}).toJson(), {}}},
        {"no signature",
         {200,
          QJsonDocument(QJsonObject{{"version", "0.2.0"}, {"url", at(archivePath)}, {"sha256", digest}})
              .toJson(),
          {}}},
        {"version not a string",
         {200,
          QJsonDocument(QJsonObject{{"version", 2}, {"url", at(archivePath)}, {"sha256", digest}}).toJson(),
          {}}},
        {"same version", {200, manifest("0.1.0", at(archivePath), digest), {}}},
        {"older version", {200, manifest("0.0.9", at(archivePath), digest), {}}},
        {"another platform's folder",
         {200, manifest("0.2.0", at("/downloads/folvan/macos/Folvan.zip"), digest), {}}},
        {"a folder beside",
         {200, manifest("0.2.0", at("/downloads/folvan/linux-old/Folvan.zip"), digest), {}}},
        {"dot-dot out of the folder",
         {200, manifest("0.2.0", at("/downloads/folvan/linux/../macos/Folvan.zip"), digest), {}}},
        {"encoded dot-dot",
         {200, manifest("0.2.0", at("/downloads/folvan/linux/%2e%2e/macos/Folvan.zip"), digest), {}}},
        {"encoded slash",
         {200, manifest("0.2.0", at("/downloads/folvan/linux/..%2fmacos%2fFolvan.zip"), digest), {}}},
        {"another port", {200, manifest("0.2.0", otherPort, digest), {}}},
        {"another host", {200, manifest("0.2.0", "https://localhost" + archivePath, digest), {}}},
        {"plain HTTP", {200, manifest("0.2.0", "http" + at(archivePath).mid(5), digest), {}}},
        {"relative location", {200, manifest("0.2.0", "Folvan-0.2.0-linux.zip", digest), {}}},
        {"not a location", {200, manifest("0.2.0", "https://127.0.0.1:x/a b", digest), {}}},
    };
    // The archive really is served, so an updater that accepted one of these feeds would be seen
    // asking for it.
    m_server.answer(archivePath, {200, archive, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.answer(feedPath, c.feed);
        // The server counts over all the cases, so each one looks at the difference. A new updater
        // per case keeps an earlier outcome from affecting the next.
        const int before = m_server.requests();
        Updater updater(setup());
        check(updater);
        EXPECT_EQ(m_server.requests() - before, 1) << "only the feed is asked for";
        expectUntouched(updater);
    }
}

TEST_F(UpdaterTest, FollowsNoRedirectToAnotherOrigin) {
    const QByteArray archive = release("0.2.0");
    for (const WebServer::Scheme scheme : {WebServer::Scheme::https, WebServer::Scheme::http}) {
        WebServer other(scheme);
        other.answer(feedPath, {200, manifest("0.2.0", other.url(archivePath), sha256(archive)), {}});
        other.answer(archivePath, {200, archive, {}});
        SCOPED_TRACE(other.url(feedPath).toStdString());
        m_server.answer(feedPath, {302, {}, "Location: " + other.url(feedPath).toLatin1() + "\r\n"});
        Updater updater(setup());
        check(updater);
        // What matters is that the other server is never contacted, not just that nothing gets
        // installed from it.
        EXPECT_EQ(other.requests(), 0);
        expectUntouched(updater);
    }
}

// offer() computes the digest and the signature of each bad archive, so both match and the refusal
// has to come from what is inside. The hit count confirms that the archive was downloaded and not
// turned down earlier.
TEST_F(UpdaterTest, InstallsNothingFromABadArchive) {
    // An absolute path within the test's own folder: if the entry did get written there, the
    // search at the end of the loop would find it and the temporary folder's removal would clear
    // it.
    const QByteArray outside = QFile::encodeName(m_dir.filePath("evil"));
    struct Case {
        const char* name;
        QByteArray archive;
    };
    // "link leaving through another link" needs the links followed. As text, "here/../.." shortens
    // to "..", the folder holding Folvan.app, which is still inside. On disk `here` is Folvan.app
    // itself, so the first ".." is already that folder and the second one leaves it. The dangling
    // link points to nothing, so a check that looks only at existing targets would miss it.
    // "another version inside" is 0.3.0 under a manifest that says 0.2.0.
    const Case cases[] = {
        {"no Folvan.app", release("0.2.0", {}, "Folvan 0.2.0.app")},
        {"another version inside", release("0.3.0")},
        {"not a zip archive", "PK but not a zip"},
        {"dot-dot entry", release("0.2.0", {{Entry::Kind::file, "../../evil", "x"}})},
        {"dot-dot inside a name", release("0.2.0", {{Entry::Kind::file, "Folvan.app/../../../evil", "x"}})},
        {"absolute entry", release("0.2.0", {{Entry::Kind::file, outside, "x"}})},
        {"write through a link", release("0.2.0", {{Entry::Kind::link, "Folvan.app/out", "../../.."},
                                                   {Entry::Kind::file, "Folvan.app/out/evil", "x"}})},
        {"link leaving the folder", release("0.2.0", {{Entry::Kind::link, "Folvan.app/up", "../.."}})},
        {"absolute link", release("0.2.0", {{Entry::Kind::link, "Folvan.app/etc", "/etc"}})},
        {"link leaving through another link",
         release("0.2.0", {{Entry::Kind::link, "Folvan.app/here", "."},
                           {Entry::Kind::link, "Folvan.app/up", "here/../.."}})},
        {"dangling link leaving the folder",
         release("0.2.0", {{Entry::Kind::link, "Folvan.app/gone", "../../../nothing"}})},
        {"link to itself", release("0.2.0", {{Entry::Kind::link, "Folvan.app/loop", "loop"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offer("0.2.0", c.archive);
        const int before = m_server.hits(archivePath);
        Updater updater(setup());
        check(updater);
        EXPECT_EQ(m_server.hits(archivePath) - before, 1);
        expectUntouched(updater);
        // Hidden and system entries are included, so a dangling link is listed too. Links are not
        // followed, which keeps the search inside the test's folder.
        QDirIterator all(m_dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
        while (all.hasNext())
            EXPECT_NE(all.next(), m_dir.filePath("evil"));
    }
}

TEST_F(UpdaterTest, WrongDigestMakesNoWorkFolder) {
    const QByteArray archive = release("0.2.0");
    QByteArray digest = sha256(archive);
    // One hex digit becomes another valid one, so the digest is still well formed and only its
    // value is wrong.
    digest[10] = digest[10] == 'a' ? 'b' : 'a';
    offer("0.2.0", archive, digest);
    // The work folder's parent is made with it: a parent still missing afterwards shows that no
    // work folder was made.
    Updater::Setup unmade = setup();
    unmade.temp = m_temp + "/not-made";
    Updater updater(unmade);
    check(updater);
    EXPECT_EQ(m_server.hits(archivePath), 1);
    EXPECT_FALSE(QFileInfo::exists(unmade.temp));
    expectUntouched(updater);
}

// The digest is right in every case here, so the signature alone decides. Unlike a wrong digest,
// which ends without a word, a wrong signature is reported to the user.
TEST_F(UpdaterTest, RefusesAnArchiveTheReleaseKeyDidNotSignBeforeUnpackingIt) {
    const QByteArray archive = release("0.2.0");
    QByteArray tampered = folvan::test::signatureOf(archive);
    tampered[5] = char(tampered[5] ^ 0x01);
    struct Case {
        const char* name;
        QByteArray signature;
    };
    // The second row is a genuine signature by the right key, but over the 0.2.1 archive: it must
    // match these very bytes. The third has the right length and the fourth has not.
    const Case cases[] = {
        {"one bit of the signature changed", tampered},
        {"another archive's signature", folvan::test::signatureOf(release("0.2.1"))},
        {"not a signature", QByteArray(64, 'x')},
        {"a signature cut short", folvan::test::signatureOf(archive).left(40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offer("0.2.0", archive, {}, c.signature);
        const int before = m_server.hits(archivePath);
        // No work folder is made (its parent would be made with it): nothing is unpacked.
        Updater::Setup unmade = setup();
        unmade.temp = m_temp + "/not-made";
        Updater updater(unmade);
        check(updater);
        EXPECT_EQ(m_server.hits(archivePath) - before, 1);
        EXPECT_FALSE(QFileInfo::exists(unmade.temp));
        EXPECT_EQ(folderTree(m_dir.filePath("apps")), m_old);
        EXPECT_EQ(updater.message(),
                  "Folvan 0.2.0 n’a pas pu être installé. Sa signature n’est pas celle des "
                  "versions de Folvan : il a été refusé et rien n’a été changé.");
        // No link is given: the user must not be led to download by hand the archive that was just
        // refused.
        EXPECT_EQ(updater.link(), QUrl());
    }
    // Signed by the program's own release key, which the tests do not hold: refused as well.
    offer("0.2.0", archive);
    // The same offer installs with the tests' key, so changing only the key shows that the updater
    // uses the one from its setup.
    Updater::Setup builtIn = setup();
    builtIn.publicKey = folvan::ReleaseSignature::builtInKey();
    Updater updater(builtIn);
    check(updater);
    EXPECT_EQ(folderTree(m_dir.filePath("apps")), m_old);
    EXPECT_TRUE(updater.message().contains("refusé"));
}

TEST_F(UpdaterTest, ArchiveNotServedInstallsNothing) {
    offer("0.2.0", release("0.2.0"));
    // Replaces only the archive's answer. The manifest from offer() stays good, so the updater
    // does ask for the archive, and the failed download passes without a message.
    m_server.answer(archivePath, {404, "not found", {}});
    Updater updater(setup());
    check(updater);
    EXPECT_EQ(m_server.hits(archivePath), 1);
    expectUntouched(updater);
}

TEST_F(UpdaterTest, FailedReplacementLeavesTheOldBundleAndTriesAgainLater) {
    offer("0.2.0", release("0.2.0"));
    // The file system's steps, but installing fails while `fail` holds.
    struct FailingInstall : folvan::BundleSwap::Steps {
        bool fail = true;
        // Returns false for the two steps that put the new bundle in place, without touching a
        // file. The other steps really run, so the updater can still clean up after the failure.
        bool run(folvan::BundleSwap::Step step, const std::filesystem::path& from,
                 const std::filesystem::path& to) override {
            return !(fail && (step == folvan::BundleSwap::Step::exchange ||
                              step == folvan::BundleSwap::Step::install)) &&
                   Steps::run(step, from, to);
        }
    } steps;
    Updater::Setup failing = setup();
    failing.steps = &steps;
    // `steps` is declared before the updater that points to it, so it outlives it. The same
    // updater makes both checks: a failed version must not be remembered as installed.
    Updater updater(failing);
    check(updater);
    expectUntouched(updater);

    steps.fail = false;
    check(updater);
    // Two downloads: the archive of the failed attempt is not kept for the next one.
    EXPECT_EQ(m_server.hits(archivePath), 2);
    EXPECT_EQ(updater.message(), "Folvan 0.2.0 est installé. Il sera utilisé au prochain lancement.");
    EXPECT_EQ(folderTree(m_bundle).value("Info.json"), "file 644: " + QString::fromUtf8(infoJson("0.2.0")));
}

// Makes a folder unwritable for this process, root included, and gives it back when dropped.
class Unwritable {
  public:
    // Root ignores permission bits, so if the folder is still writable after the first line the
    // immutable flag is tried. That can fail too, for lack of rights or of support in the file
    // system, so users of the class must test isWritable() themselves and skip.
    explicit Unwritable(QString path) : m_path(std::move(path)) {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(m_path).isWritable())
            m_immutable = QProcess::execute("chattr", {"+i", m_path}) == 0;
    }
    // The flag goes first, as an immutable folder's permissions cannot be changed. This has to run
    // before the temporary folder is removed; a local variable of the test body does, since the
    // fixture's members live longer.
    ~Unwritable() {
        if (m_immutable)
            QProcess::execute("chattr", {"-i", m_path});
        QFile::setPermissions(m_path,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A copy would unlock the folder when dropped, while the first object still counts on it being
    // locked.
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

  private:
    QString m_path;
    bool m_immutable = false;
};

TEST_F(UpdaterTest, AnnouncesWhatItCannotInstall) {
    offer("0.2.0", release("0.2.0"));
    // The folder that holds the bundle is locked, not the bundle: replacing the bundle means
    // changing entries in its parent.
    const Unwritable locked(m_dir.filePath("apps"));
    if (QFileInfo(m_dir.filePath("apps")).isWritable())
        GTEST_SKIP() << "cannot make a folder unwritable here";
    Updater updater(setup());
    QSignalSpy links(&updater, &Updater::linkChanged);
    check(updater);
    EXPECT_EQ(updater.message(), "Folvan 0.2.0 est disponible.");
    EXPECT_EQ(updater.link(), QUrl(m_server.url(archivePath)));
    EXPECT_EQ(links.count(), 1);
    // The updater finds out that it cannot write before downloading anything, and offers the
    // archive's address instead.
    EXPECT_EQ(m_server.hits(archivePath), 0);
    EXPECT_EQ(folderTree(m_dir.filePath("apps")), m_old);
}

TEST_F(UpdaterTest, APackagedInstallationIsOnlyToldOfNewVersions) {
    offer("0.2.0", release("0.2.0"));
    // A package's folder, as /usr/lib/folvan: not a bundle, and not the user's to write.
    const QString packaged = m_dir.filePath("usr/lib/folvan");
    writeFile(packaged + "/folvan", "program 0.1.0", true);
    writeFile(packaged + "/Info.json", infoJson("0.1.0"));
    const auto before = folderTree(m_dir.filePath("usr"));
    const Unwritable locked(packaged);
    if (QFileInfo(packaged).isWritable())
        GTEST_SKIP() << "cannot make a folder unwritable here";
    Updater::Setup s = setup();
    s.bundle = packaged;
    Updater updater(s);
    check(updater);
    EXPECT_EQ(updater.message(), "Une nouvelle version de Folvan est disponible : 0.2.0.");
    // No link here, unlike for a bundle that cannot be written: the archive holds a bundle, which
    // would not replace a package's files.
    EXPECT_EQ(updater.link(), QUrl());
    EXPECT_EQ(m_server.hits(feedPath), 1);
    EXPECT_EQ(m_server.hits(archivePath), 0);
    EXPECT_EQ(folderTree(m_dir.filePath("usr")), before);
}

TEST_F(UpdaterTest, InstallsOnAWorker) {
    offer("0.2.0", release("0.2.0"));
    struct Watched : folvan::BundleSwap::Steps {
        // Set when `steps` is built, which is on the test's thread, the one running the updater's
        // event loop.
        QThread* main = QThread::currentThread();
        bool onMain = false;
        bool run(folvan::BundleSwap::Step step, const std::filesystem::path& from,
                 const std::filesystem::path& to) override {
            // Once true it stays true, so a single step on the wrong thread is enough to fail. The
            // test reads it only after the check has ended.
            onMain = onMain || QThread::currentThread() == main;
            return Steps::run(step, from, to);
        }
    } steps;
    Updater::Setup watched = setup();
    watched.steps = &steps;
    Updater updater(watched);
    check(updater);
    EXPECT_EQ(updater.message(), "Folvan 0.2.0 est installé. Il sera utilisé au prochain lancement.");
    EXPECT_FALSE(steps.onMain) << "the window's thread never waits for the installation";
}

TEST_F(UpdaterTest, AnInstallationTheComputerStoppedIsAnnounced) {
    offer("0.2.0", release("0.2.0"));
    writeFile(m_temp + "/plain file", "x");
    Updater::Setup noWorkFolder = setup();
    // A folder cannot be made below a plain file, not even by root, so creating the work folder
    // fails whatever rights the tests run with.
    noWorkFolder.temp = m_temp + "/plain file/work";
    Updater updater(noWorkFolder);
    check(updater);
    EXPECT_EQ(updater.message(),
              "Folvan 0.2.0 n’a pas pu être installé. Le dossier temporaire ne peut pas être créé.");
    // The archive itself passed its checks and only this computer stood in the way, so the user
    // gets the link to it, which a refused archive does not give.
    EXPECT_EQ(updater.link(), QUrl(m_server.url(archivePath)));
    EXPECT_EQ(folderTree(m_dir.filePath("apps")), m_old);
}

TEST_F(UpdaterTest, AFeedTooLargeOrTooSlowIsAbandoned) {
    const QByteArray archive = release("0.2.0");
    m_server.answer(archivePath, {200, archive, {}});
    // Spaces after the closing brace keep the JSON valid but bring it past 1 MB, so only its size
    // can be the reason to drop it.
    const QByteArray large = manifest("0.2.0", m_server.url(archivePath), sha256(archive)) +
                             QByteArray(1024 * 1024, ' '); // still valid JSON
    m_server.answer(feedPath, {200, large, {}});
    Updater updater(setup());
    check(updater);
    EXPECT_EQ(m_server.hits(archivePath), 0) << "a feed over 1 MB is not read";
    expectUntouched(updater);

    // A feed that never ends: the check gives up at its deadline, well before the transfer's own
    // time-out would.
    m_server.answer(feedPath, {200, "{", {}, true});
    Updater::Setup hurried = setup();
    // Far below the 20 seconds check() waits, so a deadline that did not work would show as a
    // check that did not end.
    hurried.deadline = std::chrono::milliseconds(300);
    Updater slow(hurried);
    check(slow);
    EXPECT_EQ(m_server.hits(archivePath), 0);
    expectUntouched(slow);
}

// Unpacks in a child process onto a file system of 256 KB of its own (a tmpfs mounted over folder in
// a mount namespace of the child's), as if the disk filled up during the unpacking: the free space
// told to the unzip is ample. Nothing when the child cannot mount one.
std::optional<folvan::Unzip::Outcome::Failure> unpackedOnAFullDisk(const QByteArray& archive,
                                                                   const QString& folder) {
    const QByteArray where = QFile::encodeName(folder);
    // The child leaves through _exit() alone, which runs no destructors or exit handlers of the
    // copied program. Otherwise it could delete the parent's temporary folder or report test
    // results a second time.
    const pid_t child = ::fork();
    if (child == 0) {
        // A mount namespace alone needs root. Without it, a new user namespace comes along, in
        // which the child has the rights to mount.
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            ::_exit(7);
        // Made private first, so the mount over `folder` does not spread back: the parent goes on
        // seeing its own folder.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=256k") != 0)
            ::_exit(7);
        folvan::Unzip::Limits ample;
        // 2^40 bytes, one tebibyte: the check made before unpacking passes, and the lack of space
        // shows only when writing.
        ample.available = qint64(1) << 40;
        // The exit status brings the result back: the failure's number, or 9 for a failure without
        // a message. 7 is kept for a child that could not set up its file system.
        const folvan::Unzip::Outcome outcome = folvan::Unzip::extract(archive, folder, ample);
        ::_exit(outcome.ok() || !outcome.message.isEmpty() ? int(outcome.failure) : 9);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no status to read and also counts as nothing, so the caller
    // skips in that case too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 7)
        return std::nullopt;
    return folvan::Unzip::Outcome::Failure(WEXITSTATUS(status));
}

TEST(Unzip, AFileWrittenShortFailsTheUnpacking) {
    QByteArray pattern(1024 * 1024, 0);
    // Zeros are at least 250 bytes apart, so no block of the pattern is all zeros and none can be
    // left out as a hole. Each content is 1 MB for a file system of 256 KB.
    for (qsizetype i = 0; i < pattern.size(); ++i)
        pattern[i] = char(i % 251);
    const QByteArray contents[] = {pattern, QByteArray(1024 * 1024, 0)}; // zeros: written as holes
    for (const QByteArray& content : contents) {
        // The second byte tells them apart: 1 in the pattern, 0 in the zeros.
        SCOPED_TRACE(content.at(1) == 0 ? "zeros" : "pattern");
        QTemporaryDir folder;
        const QByteArray archive = release("0.2.0", {{Entry::Kind::program, "Folvan.app/big", content}});
        const auto failure = unpackedOnAFullDisk(archive, folder.path());
        if (!failure)
            GTEST_SKIP() << "no small file system can be mounted here (needs root or user namespaces)";
        EXPECT_EQ(*failure, folvan::Unzip::Outcome::Failure::disk);
        // The same folder can be used again, since the child wrote into its own mount over it.
        // Success here shows that the failure came from the space and not from the archive.
        EXPECT_TRUE(folvan::Unzip::extract(archive, folder.path()).ok()) << "with room enough";
    }
}

TEST(Unzip, LimitsAndFreeSpace) {
    using Failure = folvan::Unzip::Outcome::Failure;
    // Six entries: the five of release() and this one. Their contents add up to 13 + 40 + 7 +
    // 100000 = 100060 bytes, slightly more than the 100000 of the cases below.
    const QByteArray archive =
        release("0.2.0", {{Entry::Kind::file, "Folvan.app/data", QByteArray(100000, 'x')}});
    struct Case {
        const char* name;
        folvan::Unzip::Limits limits;
        Failure failure;
        const char* message;
    };
    // Limits are given as entries, bytes and free space. Six entries under a limit of six pass and
    // under five do not, so the limit itself is allowed. In the last message the need of about 0.1
    // MB is rounded up to 1 and the free space down to 0, so it does not claim that there was as
    // much room as needed.
    const Case cases[] = {
        {"within the limits", {6, 200000, 200000}, Failure::none, ""},
        {"too many entries",
         {5, 500000, -1},
         Failure::refused,
         "L’archive de la mise à jour est trop grande."},
        {"too many bytes",
         {100, 100000, -1},
         Failure::refused,
         "L’archive de la mise à jour est trop grande."},
        {"no space",
         {100, 500000, 100000},
         Failure::disk,
         "Il n’y a pas assez de place pour décompresser la mise à jour (1 Mo nécessaires, 0 Mo libres)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const folvan::Unzip::Outcome outcome = folvan::Unzip::extract(archive, folder.path(), c.limits);
        EXPECT_EQ(outcome.failure, c.failure);
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
        if (c.failure != Failure::none) {
            EXPECT_FALSE(QFile::exists(folder.filePath("Folvan.app/data"))) << "refused before any write";
        }
    }
}

TEST_F(UpdaterTest, ChecksNeverOverlap) {
    offer("0.2.0", release("0.2.0"));
    Updater updater(setup());
    QSignalSpy finished(&updater, &Updater::finished);
    updater.check();
    // A call made while a check is running is dropped, not queued: no second signal follows within
    // the extra 300 ms, and the feed is asked for once.
    updater.check();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.wait(300));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(m_server.hits(feedPath), 1);
}

TEST_F(UpdaterTest, StartsOnce) {
    // A 404 ends the check quickly, with nothing to install.
    m_server.answer(feedPath, {404, {}, {}});
    Updater updater(setup());
    QSignalSpy finished(&updater, &Updater::finished);
    updater.start();
    updater.start();
    ASSERT_TRUE(finished.wait(20000));
    // Still ignored after the first check has ended, so start() works once per updater, whereas
    // check() can be called again and again.
    updater.start();
    EXPECT_FALSE(finished.wait(300));
    EXPECT_EQ(m_server.hits(feedPath), 1);
}

TEST_F(UpdaterTest, NeverUpdatesOutsideABundle) {
    offer("0.2.0", release("0.2.0"));
    // Outside the apps folder, so m_old still describes that folder and expectUntouched() can be
    // used.
    const QString buildTree = m_dir.filePath("build/app");
    writeFile(buildTree + "/Info.json", infoJson("0.1.0"));
    Updater::Setup notBundle = setup();
    notBundle.bundle = buildTree;
    Updater::Setup noVersion = setup();
    noVersion.version.clear();
    for (const Updater::Setup& s : {notBundle, noVersion}) {
        Updater updater(s);
        // The fixture's check() would fail here, as it waits for `finished`: without a bundle or a
        // version the updater returns without a request and without that signal.
        QSignalSpy finished(&updater, &Updater::finished);
        updater.check();
        EXPECT_FALSE(finished.wait(300));
        EXPECT_EQ(m_server.requests(), 0);
        expectUntouched(updater);
    }
}

} // namespace
