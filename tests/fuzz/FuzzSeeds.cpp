// Writes the seeds of the fuzz target into a folder: the tests' own generated PDFs, ordinary, damaged
// and hostile, each small.
#include "support/TestPdf.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

using namespace folvan::testing;

// Builds a fixed set of thirteen documents in memory, then writes each one under its own name into
// the folder given on the command line. The folder is created first, since the writes at the end
// need it. Two vector pages share one seed, the second with a mark and a crop box; a flat light
// grey image fills another, and the rest come from the shared PDF helpers. Any argument count
// other than one folder ends with status 2 before anything is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    VectorPage text;
    text.lines = {QStringLiteral("CERTIFICAT D’IMMATRICULATION"), QStringLiteral("Facture n° 12")};
    VectorPage turned(a5, 90);
    turned.marks = {{QRectF(40, 40, 100, 60)}};
    turned.cropBox = QRectF(20, 20, 300, 400);
    QImage scan(120, 170, QImage::Format_Grayscale8);
    scan.fill(200);
    const std::vector<std::pair<const char*, QByteArray>> seeds = {
        {"texte.pdf", vectorPdf({text, turned})},
        {"image.pdf", imagePdf({scan}, 72)},
        {"coupe.pdf", truncatedPdf()},
        {"sans-page.pdf", noPagePdf()},
        {"permissions.pdf", permissionsOnlyEncryptedPdf()},
        {"compte.pdf", claimedCountPdf(2)},
        {"boucle.pdf", pageTreeLoopPdf()},
        {"formes.pdf", nestedFormsPdf(3, 3)},
        {"motif.pdf", tinyTilingPdf()},
        {"motif-vide.pdf", tinyTilingPdf("0 0 2 0")},
        {"etats.pdf", nestedSavesPdf(100)},
        {"abime.pdf", undrawablePagePdf()},
        {"pages.pdf", manyPagesPdf(5)},
    };
    for (const auto& [name, bytes] : seeds)
        writeFile(folder, QString::fromLatin1(name), bytes);
    return 0;
}
