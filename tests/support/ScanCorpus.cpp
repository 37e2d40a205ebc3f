/*
 * Produces scanned pages together with the verdict an analysis must reach on them. Both corpora
 * walk a list of documents, typeset the text, and let scannedDocument() or showThroughBack() apply
 * the scanner's turn and tilt and record the expected result. Turns, tilts and noise seeds are
 * computed from the document's index and from a resolution group, below 175 dpi or not, so a
 * corpus is repeatable. Reordering the documents therefore changes which turn and tilt they get.
 */
#include "support/ScanCorpus.h"

#include "support/DenseDocuments.h"
#include "support/ScanGenerator.h"

#include <array>

namespace folvan::testing {

namespace {

// A document's page as the scanner gives it, turned clockwise by turn and tilted by tilt, with the
// verdict it must get; its description starts with prefix.
CorpusPage scannedDocument(const QString& prefix, const SampleDocument& document, const QImage& upright,
                           double dpi, int turn, double tilt, quint32 seed) {
    CorpusPage page;
    page.description = QStringLiteral("%1%2 %3 dpi turned %4 tilted %5")
                           .arg(prefix, document.type)
                           .arg(dpi)
                           .arg(turn)
                           .arg(tilt);
    // The same turn and tilt go into the image and the verdict; 270 clockwise, for instance, is
    // recorded as a rotation of 90.
    page.image = scanned(upright, turn, tilt, seed);
    page.type = document.type;
    page.rotation = (360 - turn) % 360;
    page.skew = tilt;
    return page;
}

// The back of the sheet that carries front, its print showing through, scanned turned by turn.
CorpusPage showThroughBack(const QString& prefix, const SampleDocument& front, double dpi, int turn,
                           quint32 inkSeed, quint32 scanSeed) {
    CorpusPage verso;
    verso.description = QStringLiteral("%1show-through verso of %2 %3 dpi turned %4")
                            .arg(prefix, front.type)
                            .arg(dpi)
                            .arg(turn);
    // Paper noise is added twice: once with inkSeed when the faint print is made, once with
    // scanSeed when that sheet is scanned. Type, rotation and skew keep their defaults, since such
    // a page has no text to judge them by.
    verso.image = scanned(showThroughVerso(typesetPage(front.text, dpi), 0.2, inkSeed), turn, 0, scanSeed);
    verso.showThrough = true;
    return verso;
}

} // namespace

std::vector<CorpusPage> analysisCorpus(double dpi) {
    // Tilts stay clear of the 0.4 degree below which a tilt is reported as none.
    constexpr std::array<double, 7> tilts = {0.0, 1.5, -2.2, 3.0, -0.8, 2.4, -3.0};
    const int offset = dpi < 175 ? 0 : 1;
    const quint32 seedBase = dpi < 175 ? 150 : 200;

    std::vector<CorpusPage> corpus;
    const auto& documents = sampleDocuments();
    for (int i = 0; i < int(documents.size()); ++i) {
        const int turn = 90 * ((i + offset) % 4);
        // Seven tilts against four turns keep the pairs from repeating early. Document 5 is turned
        // by 90 and tilted by 2.4 at 150 dpi, but turned by 180 and not tilted at 200 dpi.
        const double tilt = tilts[(i + 2 * offset) % tilts.size()];
        corpus.push_back(scannedDocument(QString(), documents[i], typesetPage(documents[i].text, dpi), dpi,
                                         turn, tilt, seedBase + quint32(i)));
    }

    CorpusPage holes;
    holes.description = QStringLiteral("blank verso with punch holes %1 dpi").arg(dpi);
    holes.image = blankVerso(dpi, seedBase + 50, true);
    holes.blank = true;
    corpus.push_back(holes);
    CorpusPage plain;
    plain.description = QStringLiteral("blank verso %1 dpi").arg(dpi);
    plain.image = blankVerso(dpi, seedBase + 51, false);
    plain.blank = true;
    corpus.push_back(plain);

    // The backs of two sheets of the dossier, one fed the other way round.
    for (int turn : {0, 180}) {
        // Picks documents 2 and 3 at the lower resolution, 6 and 7 at the higher one.
        const int front = (turn / 180 + 4 * offset + 2) % int(documents.size());
        corpus.push_back(showThroughBack(QString(), documents[front], dpi, turn,
                                         seedBase + 60 + quint32(turn), seedBase + 61));
    }
    return corpus;
}

std::vector<CorpusPage> denseCorpus(double dpi) {
    constexpr std::array<double, 5> tilts = {0.0, 1.2, -1.8, 0.7, -0.5};
    const int offset = dpi < 175 ? 0 : 1;
    const quint32 seedBase = dpi < 175 ? 1150 : 1200;

    std::vector<CorpusPage> corpus;
    const auto& documents = denseDocuments();
    for (int i = 0; i < int(documents.size()); ++i) {
        // Typeset once and scanned three times, so the three scans differ by turn, tilt and noise
        // alone.
        const QImage upright = typesetPage(documents[i].text, dpi);
        const int sideways = (i + offset) % 2 == 0 ? 90 : 270;
        for (int k = 0; k < 3; ++k) {
            const int turn = std::array{0, sideways, 180}[std::size_t(k)];
            const double tilt = tilts[std::size_t(i + k + offset) % tilts.size()];
            // The index 3 * i + k gives a seed of its own to each scan: document 1 upside down is
            // number 5.
            corpus.push_back(scannedDocument(QStringLiteral("dense "), documents[i], upright, dpi, turn, tilt,
                                             seedBase + quint32(3 * i + k)));
        }
    }

    const int turn = 180 * offset;
    corpus.push_back(
        showThroughBack(QStringLiteral("dense "), documents[2], dpi, turn, seedBase + 60, seedBase + 61));
    return corpus;
}

} // namespace folvan::testing
