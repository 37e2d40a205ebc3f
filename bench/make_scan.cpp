// make_scan [--dpi DPI] PAGES|--dossier FILE.pdf
// Writes a made-up scan of a vehicle's papers (certificate and its back, invoices, Kbis, mandate, blank
// and show-through versos; pages turned and tilted) and prints, per page, what the scan should find:
//   {"index": 2, "type": "Facture", "excluded": false, "rotation": 270}
// With --dossier, the ten full pages of sampleDossier() (the review's pictures) instead of PAGES pages.
#include "support/SampleScan.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    double dpi = 150;
    bool ok = true;
    if (argc == 5 && QByteArray(argv[1]) == "--dpi") {
        dpi = QString::fromLocal8Bit(argv[2]).toDouble(&ok);
        argv += 2;
        argc -= 2;
    }
    const bool dossier = argc == 3 && QByteArray(argv[1]) == "--dossier";
    const int count = ok && argc == 3 && !dossier ? QString::fromLocal8Bit(argv[1]).toInt(&ok) : 0;
    if (!ok || (count < 1 && !dossier) || !(dpi >= 50 && dpi <= 600)) {
        std::fprintf(stderr, "usage: make_scan [--dpi DPI] PAGES|--dossier FILE.pdf\n");
        return 2;
    }
    const auto pages =
        dossier ? folvan::testing::sampleDossier(dpi) : folvan::testing::sampleScan(count, dpi);
    // Opened by the name's bytes: it need not be UTF-8.
    const QByteArray pdf = folvan::testing::sampleScanPdf(pages, dpi);
    std::FILE* file = std::fopen(argv[2], "wb");
    const bool written =
        file && std::fwrite(pdf.constData(), 1, size_t(pdf.size()), file) == size_t(pdf.size());
    if (!file || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        const QJsonObject expected{{"index", static_cast<int>(i)},
                                   {"type", pages[i].type},
                                   {"excluded", pages[i].excluded},
                                   {"rotation", pages[i].rotation}};
        std::printf("%s\n", QJsonDocument(expected).toJson(QJsonDocument::Compact).constData());
    }
    return 0;
}
