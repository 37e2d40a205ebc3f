/*
 * Builds multi-page scans from short lists of page kinds, pairing the image of a page with the
 * record that reading it should give. scanOf() takes an entry, draws its page, passes it through
 * the scanner simulation and derives the expected type, rotation and tilt from the same entry.
 * Noise seeds come from the page's position, so the same arguments give the same pages again. The
 * PDF functions wrap those images; the dpi handed to them should be the one the pages were drawn
 * at.
 */
#include "support/SampleScan.h"

#include "support/DenseDocuments.h"
#include "support/IdentityPapers.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <FolvanCore/DocumentType.h>
#include <FolvanCore/Naming.h>

#include <QHash>

namespace folvan::testing {

namespace {

// Linear search by type; a type without a sample gets the first sample document instead of an
// error, so a mistyped entry shows up as the wrong text.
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

// Entries are filled by position: {S::document, T::facture, 0, -1.4, 1} is an upright invoice
// tilted by -1.4 degrees with the text of denseDocuments()[1]. Blank and show-through pages are
// drawn without turn, and only document and back pages are drawn with tilt, so the other kinds
// must keep tilt at 0 for the record to hold.
struct Kind {
    enum class Source { document, back, blank, showThrough, identity } source;
    QString type; // document type as printed
    int turn;     // how the scanner turned the page
    double tilt;
    int dense = -1; // the text of denseDocuments()[dense]; the sample document of the type when negative
};

const PageText& textOf(const Kind& kind) {
    return kind.dense >= 0 ? denseDocuments()[static_cast<size_t>(kind.dense)].text : sample(kind.type).text;
}

// The pages of `kinds` in turn, `count` of them, the same kinds again after the last.
std::vector<SampleScanPage> scanOf(const std::vector<Kind>& kinds, int count, double dpi) {
    namespace T = DocumentType;
    using S = Kind::Source;
    std::vector<SampleScanPage> pages;
    // Lives for the whole scan, so the numbering of a type carries on from page to page.
    QHash<QString, int> counts;
    for (int i = 0; i < count; ++i) {
        const Kind& kind = kinds[static_cast<size_t>(i) % kinds.size()];
        const auto seed = static_cast<quint32>(i + 1);
        // The record holds the turn that undoes the scanner's: a page turned by 90 needs 270 more,
        // and the outer modulo keeps an unturned page at 0 instead of 360.
        SampleScanPage page{{}, {}, false, (360 - kind.turn) % 360, kind.tilt, false};
        switch (kind.source) {
        case S::document:
            page.image = scanned(typesetPage(textOf(kind), dpi), kind.turn, kind.tilt, seed);
            page.type = Naming::numbered(kind.type, counts);
            page.recto = kind.type == T::carteGrise;
            break;
        case S::back:
            page.image = scanned(typesetPage(certificateBack(), dpi), kind.turn, kind.tilt, seed);
            // The back takes the plain type, without touching the counts, because it belongs to
            // the certificate before it.
            page.type = kind.type;
            break;
        case S::blank:
            page.image = blankVerso(dpi, seed, true);
            page.excluded = true;
            page.rotation = 0;
            break;
        case S::showThrough:
            page.image = showThroughVerso(typesetPage(textOf(kind), dpi), 0.2, seed);
            page.excluded = true;
            page.rotation = 0;
            break;
        case S::identity:
            page.image = papersOnPage({identityPaper(ZoneLayout::card, true, 300)}, dpi, kind.turn, seed);
            page.type = Naming::numbered(kind.type, counts);
            break;
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace

std::vector<SampleScanPage> sampleScan(int count, double dpi) {
    namespace T = DocumentType;
    using S = Kind::Source;
    return scanOf(
        {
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
        },
        count, dpi);
}

std::vector<SampleScanPage> sampleDossier(double dpi) {
    namespace T = DocumentType;
    using S = Kind::Source;
    // denseDocuments(): two invoices, the sale certificate, the mandate, the Kbis.
    const std::vector<Kind> kinds{
        {S::document, T::carteGrise, 0, 0.8},  {S::back, T::carteGrise, 180, 0},
        {S::document, T::facture, 90, 0, 0},   {S::blank, {}, 0, 0},
        {S::document, T::facture, 0, -1.4, 1}, {S::document, T::cession, 180, 0.5, 2},
        {S::showThrough, T::cession, 0, 0, 2}, {S::document, T::mandat, 0, 1.8, 3},
        {S::document, T::kbis, 270, 0, 4},     {S::identity, T::identite, 90, 0},
    };
    return scanOf(kinds, static_cast<int>(kinds.size()), dpi);
}

QByteArray sampleScanPdf(const std::vector<SampleScanPage>& pages, double dpi) {
    std::vector<QImage> images;
    for (const SampleScanPage& page : pages)
        images.push_back(page.image);
    return imagePdf(images, dpi);
}

QByteArray sampleScanPdf(int count, double dpi) {
    return sampleScanPdf(sampleScan(count, dpi), dpi);
}

QByteArray sampleInvoicePdf(double dpi) {
    // Three pages are built to use the third, which keeps the seed and turn it has in the full
    // scan.
    return sampleScanPdf({sampleScan(3, dpi)[2]}, dpi);
}

} // namespace folvan::testing
