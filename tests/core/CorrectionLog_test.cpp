/*
 * Tests the record of what was detected and what was corrected on a page, and the log that keeps
 * such records as one JSON object per line. A PageState gives a Correction, append adds a block of
 * them to the file, and lines, count and tally read them back, passing over what is not a record.
 * exportTo turns the readable lines into one JSON array and clear removes the file. The log tests
 * use temporary folders and often write the file directly, to put in it what append would not.
 * Failed writes are expected as FileWriteError.
 */
#include "FolvanCore/CorrectionLog.h"
#include "FolvanCore/FileWriteError.h"
#include "support/TestPdf.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace folvan;
using folvan::testing::fileContents;

namespace {

// Takes the place of the current time in the records, so that log lines can be compared byte for
// byte.
const QString fixedDate = QStringLiteral("2025-03-14T09:26:53Z");

// The index counts from 0 while the record's page counts from 1. The rotation is changed after
// construction, so the detected choice has 0 and the corrected one 90.
Correction correction(int index, const QString& title = {}) {
    PageState state(index, QStringLiteral("Facture"), false, false, 0, 0);
    state.rotation = 90;
    Correction result(state, QStringLiteral("12 DUPONT AB-123-CD.pdf"), QStringLiteral("1.4.0"), title);
    result.date = fixedDate;
    return result;
}

// Replaces the whole content of the file. A failed ASSERT returns from this helper only; the
// calling test goes on.
void writeAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

// Returns a copy of the error, so that the test can look at its code and path. When nothing is
// thrown the failure is recorded and a stand-by error returned, as the function has to return
// something; other exceptions pass through.
template <typename Call> FileWriteError thrownBy(Call call) {
    try {
        call();
    } catch (const FileWriteError& error) {
        return error;
    }
    ADD_FAILURE() << "no FileWriteError";
    return FileWriteError(FileWriteError::Code::fileExists, {});
}

} // namespace

TEST(Correction, RecordFromPageState) {
    PageState turned(2, QStringLiteral("Facture"), false, false, 0, 1.5);
    turned.rotation = 90;
    // The record's date has whole seconds only: one made at 10:00:00.9 reads 10:00:00, earlier
    // than a start taken at 10:00:00.8. The second of margin absorbs this.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Correction record(turned, QStringLiteral("scan.pdf"), QStringLiteral("1.4.0"),
                            QStringLiteral("FACTURE"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                    .match(record.date)
                    .hasMatch())
        << record.date.toStdString();
    const QDateTime date = QDateTime::fromString(record.date, Qt::ISODate);
    EXPECT_GE(date, before);
    EXPECT_LE(date, QDateTime::currentDateTimeUtc().addSecs(1));
    EXPECT_EQ(record.app, QStringLiteral("Folvan 1.4.0"));
#if defined(Q_OS_MACOS)
    EXPECT_EQ(record.systeme, QStringLiteral("Mac"));
#else
    EXPECT_EQ(record.systeme, QStringLiteral("Linux"));
#endif
    EXPECT_EQ(record.fichier, QStringLiteral("scan.pdf"));
    EXPECT_EQ(record.page, 3);
    // The detected choice keeps the values given to the constructor; the corrected one takes the
    // state as it is now.
    EXPECT_EQ(record.detecte, (Correction::Choice{QStringLiteral("Facture"), 0, false}));
    EXPECT_EQ(record.corrige, (Correction::Choice{QStringLiteral("Facture"), 90, false}));
    EXPECT_EQ(record.titre, QStringLiteral("FACTURE"));

    PageState left(0, QStringLiteral("Kbis"), false, false, 180, 0);
    left.excluded = true;
    const Correction leftOut(left, {}, {}, {});
    EXPECT_EQ(leftOut.detecte, (Correction::Choice{QStringLiteral("Kbis"), 180, false}));
    // A page left out has no corrected type, even though the state still holds "Kbis"; its
    // rotation is kept.
    EXPECT_EQ(leftOut.corrige, (Correction::Choice{QString(), 180, true}));

    PageState restored(1, QStringLiteral("Mandat"), true, true, 0, 0);
    restored.excluded = false;
    const Correction back(restored, {}, {}, {});
    // The same rule on the detected side: a page first left out has no detected type, and the type
    // held by the state appears only once the page is restored.
    EXPECT_EQ(back.detecte, (Correction::Choice{QString(), 0, true}));
    EXPECT_EQ(back.corrige, (Correction::Choice{QStringLiteral("Mandat"), 0, false}));
}

TEST(CorrectionLog, AppendWritesSortedCompactLines) {
    QTemporaryDir temporary;
    // Neither of the two folders exists yet; the first append creates both.
    const CorrectionLog log(temporary.filePath(QStringLiteral("missing/Folvan")));
    log.append({correction(2, QString::fromUtf8(
                                  "Facture n\xc2\xb0 12/2024 \xe2\x80\x94 R\xc3\xa9glement \"comptant\"")),
                correction(5)});
    EXPECT_EQ(log.path(), temporary.filePath(QStringLiteral("missing/Folvan/corrections.jsonl")));
    // The keys are in alphabetical order, accents stay as UTF-8 and quotes are escaped. The system
    // name comes from the record, since it depends on the platform.
    const QByteArray expected =
        "{\"app\":\"Folvan 1.4.0\",\"corrige\":{\"ecartee\":false,\"rotation\":90,\"type\":\"Facture\"},"
        "\"date\":\"2025-03-14T09:26:53Z\",\"detecte\":{\"ecartee\":false,\"rotation\":0,\"type\":"
        "\"Facture\"},"
        "\"fichier\":\"12 DUPONT AB-123-CD.pdf\",\"page\":3,\"systeme\":\"" +
        correction(2).systeme.toUtf8() +
        "\",\"titre\":\"Facture n\xc2\xb0 12/2024 \xe2\x80\x94 R\xc3\xa9glement \\\"comptant\\\"\"}\n"
        "{\"app\":\"Folvan 1.4.0\",\"corrige\":{\"ecartee\":false,\"rotation\":90,\"type\":\"Facture\"},"
        "\"date\":\"2025-03-14T09:26:53Z\",\"detecte\":{\"ecartee\":false,\"rotation\":0,\"type\":"
        "\"Facture\"},"
        "\"fichier\":\"12 DUPONT AB-123-CD.pdf\",\"page\":6,\"systeme\":\"" +
        correction(5).systeme.toUtf8() + "\",\"titre\":\"\"}\n";
    EXPECT_EQ(fileContents(log.path()), expected);
    EXPECT_EQ(log.count(), 2);

    log.append({});
    EXPECT_EQ(fileContents(log.path()), expected);
    log.append({correction(7)});
    EXPECT_EQ(log.count(), 3);
    EXPECT_TRUE(fileContents(log.path()).startsWith(expected));
    // A line is returned without its line feed, exactly as the compact JSON of its record.
    EXPECT_EQ(log.lines().at(2),
              QString::fromUtf8(QJsonDocument(correction(7).toJson()).toJson(QJsonDocument::Compact)));

    const CorrectionLog untouched(temporary.filePath(QStringLiteral("other")));
    untouched.append({});
    EXPECT_FALSE(QDir(untouched.folder()).exists()) << "an empty append creates nothing";
}

TEST(CorrectionLog, AnyTextRoundTrips) {
    QTemporaryDir temporary;
    const CorrectionLog log(temporary.path());
    // Line breaks inside a title must be escaped, or one record would spread over two lines.
    // U+2028 is a line separator in Unicode but must not end a line of the log.
    const QString titles[] = {
        QString::fromUtf8(
            "\xf0\x9f\x9a\x9a \xd9\x81\xd8\xa7\xd8\xaa\xd9\x88\xd8\xb1\xd8\xa9 \xe2\x80\x8f e\xcc\x81"),
        QStringLiteral("line\nbreak\ttab \\ / \u2028 \u0001"),
        QString(QChar(0xD800)) + QStringLiteral("lone surrogate"),
    };
    for (const QString& title : titles)
        log.append({correction(0, title)});
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 3);
    // The third title is left out of the comparison: a lone surrogate has no valid UTF-8 form and
    // cannot come back unchanged. Its line must still be a JSON object.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            QJsonDocument::fromJson(lines.at(i).toUtf8()).object().value(QStringLiteral("titre")).toString(),
            titles[i]);
    EXPECT_TRUE(QJsonDocument::fromJson(lines.at(2).toUtf8()).isObject());
}

TEST(CorrectionLog, LinesOfOddFiles) {
    QTemporaryDir temporary;
    const CorrectionLog log(temporary.path());
    EXPECT_EQ(log.count(), 0) << "missing file";
    EXPECT_TRUE(log.lines().isEmpty());

    writeAll(log.path(), "");
    EXPECT_EQ(log.count(), 0) << "empty file";

    // Lines of white space alone are dropped and not counted as skipped, while the white space
    // around a record is kept as it stands.
    writeAll(log.path(), "{\"a\":1}\n\n \t \n {\"b\":2}\t\n\n");
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("{\"a\":1}"), QStringLiteral(" {\"b\":2}\t")}));
    EXPECT_EQ(log.count(), 2);

    writeAll(log.path(), "{\"a\":1}"); // no final line feed
    EXPECT_EQ(log.count(), 1);

    writeAll(log.path(), "{\"a\":1}\n{\"b\":\"\xff\xfe\"}\n");
    // The tally gives the records first and then the skipped lines: here one of each.
    EXPECT_EQ(log.tally(), (CorrectionLog::Tally{1, 1})) << "not UTF-8";
    writeAll(log.path(), "{\"a\":1}\n{\"b\":\"\xc3");
    EXPECT_EQ(log.tally(), (CorrectionLog::Tally{1, 1})) << "cut inside a character";

    QFile::remove(log.path());
    // A folder of that name cannot be read as a file, and the log then counts as empty instead of
    // raising an error.
    ASSERT_TRUE(QDir(temporary.path()).mkdir(QStringLiteral("corrections.jsonl")));
    EXPECT_EQ(log.count(), 0) << "a folder in the file's place";
}

TEST(CorrectionLog, BrokenLineHidesNoOtherRecord) {
    QTemporaryDir temporary;
    const CorrectionLog log(temporary.path());
    const QByteArray good = QJsonDocument(correction(1).toJson()).toJson(QJsonDocument::Compact);
    const QByteArray broken[] = {
        "[1,2,3]",                               // JSON, not a record
        "not json",                              // not JSON
        "\"text\"",                              // a JSON string
        "{\"titre\":\"R\xc3\xa9glement \xe9\"}", // a Latin-1 byte
        "{\"titre\":\"\xc3",                     // cut inside an accented letter
        "{\"app\":\"Folvan\"",                   // cut inside the record
        "\xff\xfe\x00\x01",                      // binary
        good + good,                             // two records glued together
    };
    for (const QByteArray& line : broken) {
        SCOPED_TRACE(line.toStdString());
        // The broken line stands between two good ones, so the test shows that reading resumes
        // after it. Two records glued on one line count as one skipped line, and neither is
        // recovered.
        writeAll(log.path(), good + "\n" + line + "\n" + good + "\n");
        EXPECT_EQ(log.tally(), (CorrectionLog::Tally{2, 1}));
        EXPECT_EQ(log.lines(), (QStringList{QString::fromUtf8(good), QString::fromUtf8(good)}));

        const QString target = temporary.filePath(QStringLiteral("export.json"));
        EXPECT_EQ(log.exportTo(target), (CorrectionLog::Tally{2, 1}));
        // The export has to leave the broken line out, since a single one would make the whole
        // array unreadable.
        const QJsonDocument exported = QJsonDocument::fromJson(fileContents(target));
        ASSERT_TRUE(exported.isArray()) << "the export stays valid JSON";
        EXPECT_EQ(exported.array().size(), 2);
    }
}

TEST(CorrectionLog, AppendAfterALineWithoutItsLineFeed) {
    QTemporaryDir temporary;
    const CorrectionLog log(temporary.path());
    // The first content is a whole record, a tally of 1 and 0; the second is a broken line, 0 and
    // 1. In both cases the append must add exactly two records and leave the skipped count alone.
    for (const QByteArray& before : {QByteArray("{\"a\":1}"), QByteArray("broken")}) {
        SCOPED_TRACE(before.toStdString());
        writeAll(log.path(), before);
        const CorrectionLog::Tally was = log.tally();
        log.append({correction(4), correction(5)});
        EXPECT_EQ(log.tally(), (CorrectionLog::Tally{was.records + 2, was.skipped}));
        // The append first ends the unfinished line. Without that line feed its first record would
        // be glued to the old text and both would be lost.
        EXPECT_EQ(fileContents(log.path()).left(before.size() + 1), before + "\n");
    }
}

TEST(CorrectionLog, FailedAppendIsCutBack) {
    // A child process whose files may not grow past a few bytes more than the log: the disk fills up
    // during the append.
    QTemporaryDir temporary;
    const CorrectionLog log(temporary.path());
    log.append({correction(0), correction(1)});
    const QByteArray before = fileContents(log.path());
    // The size limit holds for a whole process and could not be raised again, so it is set in a
    // child and the parent keeps its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit leaves room for 100 more bytes, while each of the 20 titles alone takes 200
        // bytes in UTF-8: the write begins and cannot finish. With SIGXFSZ ignored, the write
        // reports an error instead of killing the child.
        const rlim_t limit = rlim_t(before.size()) + 100;
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        std::vector<Correction> block;
        for (int i = 0; i < 20; ++i)
            block.push_back(correction(i, QString(100, u'\u00e9')));
        // The child leaves through _exit on both ways out. A normal return would run the remaining
        // tests a second time and delete the temporary folder that the parent still reads. Status
        // 0 means that the append threw.
        try {
            log.append(block);
        } catch (const FileWriteError&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed append throws";
    EXPECT_EQ(fileContents(log.path()), before) << "no partial line stays";
    log.append({correction(2)});
    // Two records from before and one from after, with nothing skipped: the log is still usable
    // after the failure.
    EXPECT_EQ(log.tally(), (CorrectionLog::Tally{3, 0}));
}

TEST(CorrectionLog, ExportWritesAJsonArray) {
    QTemporaryDir temporary;
    const CorrectionLog log(temporary.filePath(QStringLiteral("log")));
    const QString target = temporary.filePath(QStringLiteral("Folvan-corrections-2025-03-14.json"));

    // The log's folder does not exist yet; the export still writes a valid empty array.
    log.exportTo(target);
    EXPECT_EQ(fileContents(target), QByteArray("[\n  \n]\n")) << "empty log";

    QDir().mkpath(log.folder());
    writeAll(log.path(), "{\"a\":\"\xc3\xa9/\"}\n\n{\"b\":2}\n");
    log.exportTo(target); // replaces the earlier export
    // The lines are copied as they stand, with the slash unescaped, the blank line dropped and a
    // comma after each record but the last.
    EXPECT_EQ(fileContents(target), QByteArray("[\n  {\"a\":\"\xc3\xa9/\"},\n  {\"b\":2}\n]\n"));
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()})
        << "no temporary file left beside it";

    const QString nowhere = temporary.filePath(QStringLiteral("no/such/folder/export.json"));
    const FileWriteError error = thrownBy([&] { log.exportTo(nowhere); });
    EXPECT_EQ(error.code(), FileWriteError::Code::fileNotWritten);
    EXPECT_EQ(error.path(), nowhere);
    // The message names the file without its folders, while path() gives the full path.
    EXPECT_TRUE(error.message().contains(QStringLiteral("« export.json »"))) << error.message().toStdString();
}

TEST(CorrectionLog, Clear) {
    QTemporaryDir temporary;
    const CorrectionLog log(temporary.path());
    log.clear(); // nothing to remove
    log.append({correction(0), correction(1)});
    ASSERT_EQ(log.count(), 2);
    log.clear();
    EXPECT_FALSE(QFile::exists(log.path()));
    EXPECT_EQ(log.count(), 0);

    // The folder put in the file's place has a folder inside it, so it cannot be removed even as
    // an empty one.
    ASSERT_TRUE(QDir(temporary.path()).mkpath(QStringLiteral("corrections.jsonl/inside")));
    const FileWriteError error = thrownBy([&] { log.clear(); });
    EXPECT_EQ(error.path(), log.path());
}

TEST(CorrectionLog, FolderThatCannotBeCreated) {
    QTemporaryDir temporary;
    // A plain file stands where a parent folder is needed, so creating the folder fails whatever
    // the user's rights are.
    writeAll(temporary.filePath(QStringLiteral("plain file")), "x");
    const CorrectionLog log(temporary.filePath(QStringLiteral("plain file/Folvan")));
    const FileWriteError error = thrownBy([&] { log.append({correction(0)}); });
    EXPECT_EQ(error.code(), FileWriteError::Code::fileNotWritten);
    EXPECT_EQ(error.path(), log.path());
    EXPECT_FALSE(error.message().isEmpty());
    EXPECT_EQ(log.count(), 0);
    // Clearing stays quiet here, as there is no log to remove; only writing is an error.
    EXPECT_NO_THROW(log.clear());
    EXPECT_THROW(log.exportTo(log.path()), FileWriteError);
}

TEST(CorrectionLog, SimultaneousAppendsLoseNothing) {
    // Each append opens the file anew: the threads write through separate descriptors, as two programs do.
    QTemporaryDir temporary;
    const CorrectionLog log(temporary.path());
    // 4 writers * 25 appends * 40 records make 4000 lines.
    constexpr int writers = 4;
    constexpr int appends = 25;
    constexpr int perAppend = 40;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer) {
        // The writer number is captured by value, as the loop changes it while the thread runs.
        threads.emplace_back([&log, writer] {
            for (int a = 0; a < appends; ++a) {
                std::vector<Correction> block;
                // The title is the same throughout a block and different from that of every other
                // block. The padding brings a block above 8000 bytes, so that a write made in
                // pieces would have room to mix with another.
                for (int i = 0; i < perAppend; ++i)
                    block.push_back(correction(i, QStringLiteral("writer %1 append %2 ").arg(writer).arg(a) +
                                                      QString(200, u'x')));
                log.append(block);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), writers * appends * perAppend);
    // Every block stays whole: its records follow each other in page order.
    for (qsizetype start = 0; start < lines.size(); start += perAppend) {
        // The first title identifies the block. Any foreign record among the 40 lines would break
        // either the title or the page order, which runs from 1 to 40.
        const QString title =
            QJsonDocument::fromJson(lines.at(start).toUtf8()).object()[QStringLiteral("titre")].toString();
        for (int i = 0; i < perAppend; ++i) {
            const QJsonObject record = QJsonDocument::fromJson(lines.at(start + i).toUtf8()).object();
            ASSERT_EQ(record[QStringLiteral("page")].toInt(), i + 1) << "line " << start + i;
            ASSERT_EQ(record[QStringLiteral("titre")].toString(), title) << "line " << start + i;
        }
    }
}

TEST(CorrectionLog, DefaultFolderFollowsTheDataLocation) {
    QTemporaryDir temporary;
    // The variable is put back before the checks below, so the tests that follow see the user's
    // own setting. An empty value is restored as unset, since qgetenv does not tell the two apart.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(temporary.path()));
    const QString folder = CorrectionLog::defaultFolder();
    if (saved.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
#if defined(Q_OS_LINUX)
    // XDG_DATA_HOME decides the data location on Linux; elsewhere only the last part of the path
    // is known.
    EXPECT_EQ(folder, temporary.path() + QStringLiteral("/Folvan"));
#else
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Folvan")));
#endif
}
