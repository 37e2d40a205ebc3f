/*
 * Tests that a launch hands its file paths to no socket owned by another user, and that the
 * runtime folder is accepted only when it is closed to others. The socket test forks a child that
 * becomes another user and listens; the parent learns over a pipe when the child is ready, and
 * from its exit status whether it received data. The folder test changes modes, links and
 * ownership step by step inside a temporary directory, so each step relies on the state left by
 * the one before. Steps that need a second user depend on running as root.
 */
#include "app/ScreenFixture.h"
#include "platform/RuntimeFolder.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace folvan;

namespace {

// Null both when the tests do not run as root and when the system has no `nobody` account, so
// callers must test it before use. The record belongs to the C library and must not be freed.
const passwd* otherUser() {
    return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
}

// Another user's process (a child turned into `user`) listening on a socket at path, answering "ok"
// to the first connection as a running Folvan would. Its exit status is 0 when nothing was sent to it,
// 1 when something was, above 1 when it could not listen.
pid_t squat(const passwd& user, const QString& path) {
    int ready[2];
    // The child writes one byte to this pipe once it listens, so the parent cannot connect too
    // early.
    if (::pipe(ready) != 0)
        return -1;
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        // The group goes first: once setuid has given up root, setgid would no longer be
        // permitted.
        if (::setgid(user.pw_gid) != 0 || ::setuid(user.pw_uid) != 0)
            ::_exit(3);
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and the last byte is left out of the copy, so the path stays
        // terminated.
        std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
        if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(server, 1) != 0)
            ::_exit(4);
        const char signal = 1;
        if (::write(ready[1], &signal, 1) != 1)
            ::_exit(5);
        const int client = ::accept(server, nullptr, nullptr);
        if (client < 0)
            ::_exit(6);
        if (::send(client, "ok", 2, MSG_NOSIGNAL) != 2) {
            // The launch hung up at once, as it should.
        }
        char buffer[256];
        ssize_t received = 0;
        // Reads until the launch closes its end, so the exit status covers whatever was sent
        // during the whole connection.
        for (ssize_t n = 0; (n = ::read(client, buffer, sizeof buffer)) > 0;)
            received += n;
        ::_exit(received > 0 ? 1 : 0);
    }
    ::close(ready[1]);
    // The parent's own write end had to be closed first; while it stayed open, the read below
    // would never see the end of the pipe and would hang on a failed child.
    char signal = 0;
    const bool listening = ::read(ready[0], &signal, 1) == 1; // returns 0 once a failed child is gone
    ::close(ready[0]);
    return listening ? child : -1;
}

// Gives -1 for a child killed by a signal, so a crash is not mistaken for the status 0 that means
// nothing was sent.
int exitStatus(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(SingleInstance, SocketOfAnotherUserGetsNothing) {
    const passwd* other = otherUser();
    if (other == nullptr)
        GTEST_SKIP() << "binding a socket as another user needs root (to become `nobody`)";
    folvan::testing::ensureApplication();
    QTemporaryDir temporary;
    // QTemporaryDir creates a folder closed to others; the other user needs write access to create
    // its socket there.
    ASSERT_EQ(::chmod(QFile::encodeName(temporary.path()).constData(), 0777), 0);
    const QString name = temporary.filePath("folvan-instance");
    const pid_t squatter = squat(*other, name);
    ASSERT_GT(squatter, 0) << "the other user could not listen";

    SingleInstance launch(name);
    EXPECT_FALSE(launch.handOver({"/home/user/CNI DUPONT.pdf"})) << "the launch opens its file itself";
    EXPECT_EQ(exitStatus(squatter), 0) << "no path was sent to the other user";
}

TEST(RuntimeFolder, OnlyAFolderPrivateToTheUserIsUsed) {
    QTemporaryDir temporary;
    const QString runtime = temporary.filePath("runtime");
    const QString temp = temporary.filePath("tmp");
    const QString fallback = temp + "/folvan-" + QString::number(::geteuid());
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QDir().mkpath(temp));
    const auto mode = [](const QString& path, mode_t bits) {
        return ::chmod(QFile::encodeName(path).constData(), bits) == 0;
    };

    ASSERT_TRUE(mode(runtime, 0700));
    EXPECT_EQ(RuntimeFolder::path(runtime, temp), runtime);
    EXPECT_FALSE(QFile::exists(fallback));

    // A runtime folder others may enter, or a relative one, is passed over for the temporary folder.
    ASSERT_TRUE(mode(runtime, 0755));
    EXPECT_EQ(RuntimeFolder::path(runtime, temp), fallback);
    QFileInfo made(fallback);
    EXPECT_TRUE(made.isDir());
    // Qt's permission flags use one hexadecimal digit per class, with group and others in the last
    // two, so 0x0077 covers both.
    EXPECT_EQ(made.permissions() & 0x0077, 0) << "created closed to group and others";
    EXPECT_EQ(RuntimeFolder::path("relative/runtime", temp), fallback);
    EXPECT_EQ(RuntimeFolder::path("", temp), fallback) << "the folder made before is used again";

    // What stands at the name in the shared temporary folder must be the user's own closed folder.
    ASSERT_TRUE(mode(fallback, 0777));
    EXPECT_EQ(RuntimeFolder::path("", temp), "") << "opened to others";
    ASSERT_TRUE(QDir(fallback).removeRecursively());
    ASSERT_TRUE(QFile::link(runtime, fallback));
    // The target is made private again, so that the link itself is the one thing left to refuse.
    ASSERT_TRUE(mode(runtime, 0700));
    EXPECT_EQ(RuntimeFolder::path("", temp), "") << "a link, even to a private folder";
    ASSERT_TRUE(QFile::remove(fallback));
    if (const passwd* other = otherUser()) {
        ASSERT_TRUE(QDir().mkpath(fallback));
        ASSERT_TRUE(mode(fallback, 0700));
        // The mode is already 0700, which leaves the owner as the sole reason for refusal.
        ASSERT_EQ(::chown(QFile::encodeName(fallback).constData(), other->pw_uid, other->pw_gid), 0);
        EXPECT_EQ(RuntimeFolder::path("", temp), "") << "made by another user";
    }
}

TEST(SingleInstance, NoPrivateFolderMeansEveryLaunchOpensItsOwnFiles) {
    folvan::testing::ensureApplication();
    // An empty name leaves nothing to listen on or connect to: both calls return false, and the
    // launch carries on alone.
    SingleInstance none(QString{});
    EXPECT_FALSE(none.listen());
    EXPECT_FALSE(none.handOver({"/a/scan.pdf"}));
    EXPECT_TRUE(SingleInstance::defaultName().endsWith("/folvan-instance"));
}
