#include "support/ScanCorpus.h"

#include "support/DenseDocuments.h"
#include "support/ScanGenerator.h"

#include <array>

namespace folvan::testing {

std::vector<CorpusPage> analysisCorpus(double dpi) {
    // Tilts stay clear of the 0.4 degree below which a tilt is reported as none.
    constexpr std::array<double, 7> tilts = {0.0, 1.5, -2.2, 3.0, -0.8, 2.4, -3.0};
    const int offset = dpi < 175 ? 0 : 1;
    const quint32 seedBase = dpi < 175 ? 150 : 200;

    std::vector<CorpusPage> corpus;
    const auto& documents = sampleDocuments();
    for (int i = 0; i < int(documents.size()); ++i) {
        const int turn = 90 * ((i + offset) % 4);
        const double tilt = tilts[(i + 2 * offset) % tilts.size()];
        CorpusPage page;
        page.description = QStringLiteral("%1 %2 dpi turned %3 tilted %4")
                               .arg(documents[i].type)
                               .arg(dpi)
                               .arg(turn)
                               .arg(tilt);
        page.image = scanned(typesetPage(documents[i].text, dpi), turn, tilt, seedBase + quint32(i));
        page.type = documents[i].type;
        page.rotation = (360 - turn) % 360;
        page.skew = tilt;
        corpus.push_back(std::move(page));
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
        const int front = (turn / 180 + 4 * offset + 2) % int(documents.size());
        CorpusPage verso;
        verso.description = QStringLiteral("show-through verso of %1 %2 dpi turned %3")
                                .arg(documents[front].type)
                                .arg(dpi)
                                .arg(turn);
        const QImage recto = typesetPage(documents[front].text, dpi);
        verso.image =
            scanned(showThroughVerso(recto, 0.2, seedBase + 60 + quint32(turn)), turn, 0, seedBase + 61);
        verso.showThrough = true;
        corpus.push_back(verso);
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
        const QImage upright = typesetPage(documents[i].text, dpi);
        const int sideways = (i + offset) % 2 == 0 ? 90 : 270;
        for (int k = 0; k < 3; ++k) {
            const int turn = std::array{0, sideways, 180}[std::size_t(k)];
            const double tilt = tilts[std::size_t(i + k + offset) % tilts.size()];
            CorpusPage page;
            page.description = QStringLiteral("dense %1 %2 dpi turned %3 tilted %4")
                                   .arg(documents[i].type)
                                   .arg(dpi)
                                   .arg(turn)
                                   .arg(tilt);
            page.image = scanned(upright, turn, tilt, seedBase + quint32(3 * i + k));
            page.type = documents[i].type;
            page.rotation = (360 - turn) % 360;
            page.skew = tilt;
            corpus.push_back(std::move(page));
        }
    }

    const int turn = 180 * offset;
    const SampleDocument& front = documents[2];
    CorpusPage verso;
    verso.description =
        QStringLiteral("dense show-through verso of %1 %2 dpi turned %3").arg(front.type).arg(dpi).arg(turn);
    verso.image =
        scanned(showThroughVerso(typesetPage(front.text, dpi), 0.2, seedBase + 60), turn, 0, seedBase + 61);
    verso.showThrough = true;
    corpus.push_back(verso);
    return corpus;
}

} // namespace folvan::testing
