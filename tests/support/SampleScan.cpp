#include "support/SampleScan.h"

#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <FolvanCore/DocumentType.h>
#include <FolvanCore/Naming.h>

#include <QHash>

namespace folvan::testing {

namespace {

const SampleDocument& sample(const QString& type) {
    for (const SampleDocument& document : sampleDocuments()) {
        if (document.type == type)
            return document;
    }
    return sampleDocuments().front();
}

// The back of a registration certificate: text, but no heading that names a document.
PageText certificateBack() {
    return PageText{{},
                    {"Z.1  Mentions spécifiques : néant", "Z.2  Changement d'adresse du titulaire",
                     "Nouvelle adresse : 4 avenue du Port, 13002 Marseille", "Date : 15/06/2024",
                     "Z.3  Réservé à l'usage de la préfecture", "Cachet et signature de l'agent"},
                    QStringLiteral("DejaVu Sans")};
}

struct Kind {
    enum class Source { document, back, blank, showThrough } source;
    QString type; // document type as printed
    int turn;     // how the scanner turned the page
    double tilt;
};

} // namespace

std::vector<SampleScanPage> sampleScan(int count, double dpi) {
    namespace T = DocumentType;
    using S = Kind::Source;
    const std::vector<Kind> cycle{
        {S::document, T::carteGrise, 0, 0.6},
        {S::back, T::carteGrise, 180, 0},
        {S::document, T::facture, 90, 0},
        {S::blank, {}, 0, 0},
        {S::document, T::kbis, 180, -1.2},
        {S::showThrough, T::kbis, 0, 0},
        {S::document, T::facture, 270, 0},
        {S::document, T::mandat, 0, 1.5},
        {S::document, T::controleTechnique, 90, -0.8},
        {S::document, T::facture, 0, 0},
    };
    std::vector<SampleScanPage> pages;
    QHash<QString, int> counts;
    for (int i = 0; i < count; ++i) {
        const Kind& kind = cycle[static_cast<size_t>(i) % cycle.size()];
        const auto seed = static_cast<quint32>(i + 1);
        SampleScanPage page{{}, {}, false, (360 - kind.turn) % 360, kind.tilt, false};
        switch (kind.source) {
        case S::document:
            page.image = scanned(typesetPage(sample(kind.type).text, dpi), kind.turn, kind.tilt, seed);
            page.type = Naming::numbered(kind.type, counts);
            page.recto = kind.type == T::carteGrise;
            break;
        case S::back:
            page.image = scanned(typesetPage(certificateBack(), dpi), kind.turn, kind.tilt, seed);
            page.type = kind.type;
            break;
        case S::blank:
            page.image = blankVerso(dpi, seed, true);
            page.excluded = true;
            page.rotation = 0;
            break;
        case S::showThrough:
            page.image = showThroughVerso(typesetPage(sample(kind.type).text, dpi), 0.2, seed);
            page.excluded = true;
            page.rotation = 0;
            break;
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

QByteArray sampleScanPdf(const std::vector<SampleScanPage>& pages, double dpi) {
    std::vector<QImage> images;
    for (const SampleScanPage& page : pages)
        images.push_back(page.image);
    return imagePdf(images, dpi);
}

} // namespace folvan::testing
