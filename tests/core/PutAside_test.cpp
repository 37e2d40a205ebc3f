// Moving a scan into a subfolder of its folder, never over a file there.
#include "support/PrintQt.h"
#include "support/TestPdf.h"

#include <FolvanCore/PutAside.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

// Each scan takes the first free name; what was there stays as it was.
TEST(PutAside, TakesTheFirstFreeNameAndReplacesNothing) {
    const struct {
        QString name;
        QStringList there; // already in the subfolder
        QString expected;
    } cases[] = {
        {"12 DUPONT.pdf", {}, "12 DUPONT.pdf"},
        {"12 DUPONT.pdf", {"12 DUPONT.pdf"}, "12 DUPONT (2).pdf"},
        {"12 DUPONT.pdf", {"12 DUPONT.pdf", "12 DUPONT (2).pdf"}, "12 DUPONT (3).pdf"},
        {"scan", {"scan"}, "scan (2)"},
        {"v1.2 scan.PDF", {"v1.2 scan.PDF"}, "v1.2 scan (2).PDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QTemporaryDir dir;
        const QString scan = writeFile(dir.path(), c.name, "le scan");
        QDir(dir.path()).mkpath(sortedFolder);
        for (const QString& name : c.there)
            writeFile(dir.filePath(sortedFolder), name, name.toUtf8());

        const PutAsidePlace place = putAside(QFile::encodeName(scan), sortedFolder);

        EXPECT_EQ(place.error, 0);
        EXPECT_EQ(QFile::decodeName(place.path), dir.filePath(sortedFolder + "/" + c.expected));
        EXPECT_FALSE(QFile::exists(scan));
        EXPECT_EQ(fileContents(QFile::decodeName(place.path)), "le scan");
        for (const QString& name : c.there)
            EXPECT_EQ(fileContents(dir.filePath(sortedFolder + "/" + name)), name.toUtf8());
    }
}

// The subfolder is made when missing; a name that is not UTF-8 keeps its bytes; a scan gone meanwhile
// is reported.
TEST(PutAside, MakesTheSubfolderKeepsTheBytesAndReportsAScanGone) {
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xe9t\xe9.pdf";
    QFile file(QFile::decodeName(name));
    ASSERT_TRUE(QFile(dir.filePath("x")).open(QIODevice::WriteOnly));
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("x")).constData(), name.constData()), 0);

    const PutAsidePlace place = putAside(name, failedFolder);
    EXPECT_EQ(place.error, 0);
    EXPECT_EQ(place.path, QFile::encodeName(dir.path()) + "/Erreurs/\xe9t\xe9.pdf");

    const PutAsidePlace gone = putAside(name, failedFolder);
    EXPECT_TRUE(gone.path.isEmpty());
    EXPECT_EQ(gone.error, ENOENT);
}
