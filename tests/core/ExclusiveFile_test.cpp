// New files written beside their final name and put in place whole, never replacing anything.
#include "support/PrintQt.h"
#include "support/TestPdf.h"

#include <FolvanCore/ExclusiveFile.h>
#include <FolvanCore/ExclusiveRename.h>
#include <FolvanCore/FileWriteError.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace folvan;
using folvan::testing::writeFile;

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

QStringList visibleEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList hiddenEntries(const QString& folder) {
    QStringList hidden = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    hidden.removeIf([](const QString& name) { return !name.startsWith(QLatin1Char('.')); });
    return hidden;
}

} // namespace

// A process killed in the middle of a write leaves no file under the final name: the half-written
// bytes are only ever under a hidden temporary name.
TEST(ExclusiveFile, KilledMidWriteLeavesNoFileUnderTheName) {
    const QTemporaryDir dir;
    const QString target = dir.filePath("Facture.pdf");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ExclusiveFile file(target);
        file.write(QByteArray(256 * 1024, 'x'));
        const char mark = 1;
        (void)!::write(ready[1], &mark, 1);
        ::pause(); // killed here, before the rest and the commit
        ::_exit(0);
    }
    char mark = 0;
    ASSERT_EQ(::read(ready[0], &mark, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(visibleEntries(dir.path()), QStringList());

    // Its temporary file is stale: the writer is gone. The next program to look removes it.
    EXPECT_EQ(hiddenEntries(dir.path()).size(), 1);
    EXPECT_EQ(ExclusiveFile::removeStale(dir.path(), QDateTime::currentDateTimeUtc().addSecs(5)), 1);
    EXPECT_EQ(hiddenEntries(dir.path()), QStringList());
}

// Only the temporary files of writes that never finished go: named as ExclusiveFile names them,
// not locked by a living writer, older than the given moment.
TEST(ExclusiveFile, RemovesOnlyStaleTemporaryFiles) {
    const QTemporaryDir dir;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const QDateTime past = start.addDays(-1);
    ExclusiveFile writing(dir.filePath("Facture.pdf")); // in progress, its temporary file locked
    writing.write("%PDF-1.7 half");
    const QString inProgress = hiddenEntries(dir.path()).value(0);
    ASSERT_TRUE(inProgress.startsWith(".folvan-")) << inProgress.toStdString();
    struct Case {
        QString name;
        QDateTime modified; // null: now
        bool removed;
    };
    const Case cases[] = {
        {".folvan-3k9x2a.part", past, true},      {".folvan-zzzzzzzzzzzzz.part", past, true},
        {".folvan-3k9x2a.part.pdf", past, false}, {".folvan-3K9X2A.part", past, false},
        {"folvan-3k9x2a.part", past, false},      {".folvan-.part", past, false},
        {".folvan-fresh.part", {}, false},        {inProgress, past, false},
    };
    for (const Case& c : cases) {
        if (c.name != inProgress)
            writeFile(dir.path(), c.name, "%PDF-1.7 cut sh");
        if (c.modified.isValid()) {
            QFile file(dir.filePath(c.name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(c.modified, QFileDevice::FileModificationTime));
        }
    }
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath(".folvan-link.part")));
    EXPECT_EQ(ExclusiveFile::removeStale(dir.path(), start), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed);
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(".folvan-link.part")).isSymLink()) << "a link is no file of ours";

    writing.write(" and the rest");
    writing.commit();
    EXPECT_EQ(contentOf(dir.filePath("Facture.pdf")), QByteArray("%PDF-1.7 half and the rest"));
}

// Replacing: the old file stays whole until the new one takes its place at commit(); a write that
// never commits leaves it as it was.
TEST(ExclusiveFile, ReplacingKeepsTheOldFileUntilCommit) {
    const QTemporaryDir dir;
    const QString target = writeFile(dir.path(), "Kbis.pdf", "old");
    {
        ExclusiveFile abandoned(target, ExclusiveFile::Placing::replacing);
        abandoned.write("new, cut short");
    }
    EXPECT_EQ(contentOf(target), QByteArray("old"));
    {
        ExclusiveFile file(target, ExclusiveFile::Placing::replacing);
        file.write("new");
        EXPECT_EQ(contentOf(target), QByteArray("old"));
        file.commit();
    }
    EXPECT_EQ(contentOf(target), QByteArray("new"));
    EXPECT_EQ(hiddenEntries(dir.path()), QStringList());
}

// The file appears whole at commit() and only then; a name taken meanwhile is never replaced and the
// temporary file goes.
TEST(ExclusiveFile, AppearsWholeAtCommitAndNeverReplaces) {
    const QTemporaryDir dir;
    const QString target = dir.filePath("Kbis.pdf");
    {
        ExclusiveFile file(target);
        file.write("%PDF-1.7 whole");
        EXPECT_FALSE(QFile::exists(target)) << "visible before it is complete";
        file.commit();
    }
    EXPECT_EQ(contentOf(target), QByteArray("%PDF-1.7 whole"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Kbis.pdf"});

    const QString raced = dir.filePath("Mandat.pdf");
    {
        ExclusiveFile file(raced);
        file.write("ours");
        writeFile(dir.path(), "Mandat.pdf", "theirs"); // another program takes the name meanwhile
        try {
            file.commit();
            ADD_FAILURE() << "the other program's file was replaced";
        } catch (const FileWriteError& error) {
            EXPECT_EQ(error.code(), FileWriteError::Code::fileExists);
        }
    }
    EXPECT_EQ(contentOf(raced), QByteArray("theirs"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Kbis.pdf", "Mandat.pdf"}));

    try {
        ExclusiveFile taken(target);
        ADD_FAILURE() << "a taken name was accepted";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(error.code(), FileWriteError::Code::fileExists);
    }
}

// The no-replace rename of files and folders: what exists at the target always stays.
TEST(ExclusiveRename, MovesOnlyToAFreeName) {
    const QTemporaryDir dir;
    const auto path = [&](const char* name) { return QFile::encodeName(dir.filePath(name)); };
    writeFile(dir.path(), "a", "a");
    writeFile(dir.path(), "taken", "taken");
    QDir(dir.path()).mkpath("folder/inner");
    QDir(dir.path()).mkpath("full/kept");
    QDir(dir.path()).mkpath("empty");
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        int error;
    };
    const Case cases[] = {
        {"file to a free name", "a", "b", 0},
        {"file to a taken name", "b", "taken", EEXIST},
        {"folder to a free name", "folder", "moved", 0},
        {"folder onto a folder with content", "moved", "full", EEXIST},
        {"folder onto an empty folder", "moved", "empty", EEXIST},
        {"missing source", "absent", "c", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renameExclusive(path(c.from), path(c.to)), c.error);
    }
    EXPECT_EQ(contentOf(dir.filePath("b")), QByteArray("a"));
    EXPECT_EQ(contentOf(dir.filePath("taken")), QByteArray("taken"));
    EXPECT_TRUE(QDir(dir.filePath("moved/inner")).exists());
    EXPECT_TRUE(QDir(dir.filePath("full/kept")).exists());
    EXPECT_EQ(visibleEntries(dir.path()), (QStringList{"b", "empty", "full", "moved", "taken"}));
}
