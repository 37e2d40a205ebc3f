/*
 * Checks which run folders are cleared from a temporary directory and which stay. A run holds a
 * folder and a lock file of the same name plus ".lock"; a child process killed with SIGKILL leaves
 * both behind, as no destructor runs. The next start must remove that pair, yet spare a live run
 * and folders without a lock.
 */
#include "model/RunFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using folvan::RunFolder;

namespace {

// Returns void because ASSERT_TRUE needs it; a failure ends this helper, not the calling test.
void writeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CNI DUPONT");
}

// A run in a child process that writes its PDFs and is killed; gives its folder.
QString killedRun(const QString& temp) {
    int ready[2];
    if (::pipe(ready) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        auto* run = new RunFolder(temp); // never destroyed: the run is killed
        writeFile(run->path() + "/1/CNI.pdf");
        const QByteArray path = QFile::encodeName(run->path());
        if (::write(ready[1], path.constData(), size_t(path.size())) != path.size())
            ::_exit(1);
        ::close(ready[1]);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    // The child sends its path after writing the PDF and then closes its end, so reading to the
    // end of the pipe proves the file exists. The parent must have closed its own write end, or
    // the read would never finish.
    QByteArray path;
    char buffer[512];
    for (ssize_t n = 0; (n = ::read(ready[0], buffer, sizeof buffer)) > 0;)
        path.append(buffer, n);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    // Waits for the killed process to be gone, so that its folder is judged after its death.
    int status = 0;
    ::waitpid(child, &status, 0);
    return QFile::decodeName(path);
}

} // namespace

TEST(RunFolder, AKilledRunsFolderGoesAtTheNextStartALiveOneStays) {
    QTemporaryDir temp;
    const QString killed = killedRun(temp.path());
    ASSERT_FALSE(killed.isEmpty());
    ASSERT_TRUE(QFile::exists(killed + "/1/CNI.pdf")) << "the killed run left its PDFs";

    const RunFolder alive(temp.path());
    writeFile(alive.path() + "/1/Facture.pdf");
    writeFile(temp.filePath("Folvan-update-1/Folvan.app/Info.json")); // no lock: not a run's
    writeFile(temp.filePath("Folvan-0000/kept.pdf"));

    EXPECT_EQ(RunFolder::removeAbandoned(temp.path()), 1);
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_FALSE(QFile::exists(killed + ".lock"));
    EXPECT_TRUE(QFile::exists(alive.path() + "/1/Facture.pdf")) << "a running one is left alone";
    EXPECT_TRUE(QFile::exists(temp.filePath("Folvan-update-1/Folvan.app/Info.json")));
    EXPECT_TRUE(QFile::exists(temp.filePath("Folvan-0000/kept.pdf")));
    EXPECT_EQ(RunFolder::removeAbandoned(temp.path()), 0);
}

TEST(RunFolder, AnEndingRunRemovesItsFolderAndLock) {
    QTemporaryDir temp;
    QString path;
    {
        const RunFolder run(temp.path());
        path = run.path();
        // The constructor takes the lock but leaves the folder unmade; writeFile creates it with
        // mkpath.
        EXPECT_FALSE(QFile::exists(path)) << "made by whoever first writes into it";
        EXPECT_TRUE(QFile::exists(path + ".lock"));
        writeFile(path + "/1/Kbis.pdf");
    }
    EXPECT_TRUE(QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}
