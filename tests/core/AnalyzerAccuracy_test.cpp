#include <FolvanCore/Analyzer.h>
#include <FolvanCore/Dossier.h>
#include <FolvanCore/VehicleIdentity.h>

#include "support/ScanCorpus.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <thread>

using namespace folvan;
using folvan::testing::CorpusPage;

namespace {

// What the analysis says about one page of the corpus.
struct Verdict {
    Analysis analysis;
    bool showThrough = false;
};

// Analyses every page of the PDF on two threads at once, each with its own engines, as a scan does.
// showThrough runs where the scan runs it, on the pages neither blank nor typed, and on the first page
// to check that a plain page is not taken for the back of another.
std::vector<Verdict> analyseAll(const Dossier& dossier) {
    std::vector<Verdict> verdicts(std::size_t(dossier.count()));
    std::atomic<int> next = 0;
    auto work = [&] {
        for (int index = next++; index < dossier.count(); index = next++) {
            const std::optional<PdfPage> page = dossier.page(index);
            if (!page)
                continue;
            Verdict& verdict = verdicts[std::size_t(index)];
            std::optional<bool> tested;
            verdict.analysis = Analyzer::analyse(*page, &tested);
            if (index == 0 || (!verdict.analysis.blank && verdict.analysis.type.isEmpty())) {
                verdict.showThrough = Analyzer::showThrough(*page);
                // The scan takes the answer the analysis found on its way in place of the test.
                if (tested) {
                    EXPECT_EQ(*tested, verdict.showThrough) << "page " << index + 1;
                }
            }
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    return verdicts;
}

class AnalyzerAccuracy : public ::testing::TestWithParam<double> {};

} // namespace

// Each of the eleven document types scanned at 150 and 200 dpi, turned, tilted up to 3 degrees,
// with paper noise, stored as JPEG; blank versos with and without punch holes; show-through versos.
TEST_P(AnalyzerAccuracy, ScannedDossierGetsEveryVerdictRight) {
    const double dpi = GetParam();
    const std::vector<CorpusPage> corpus = folvan::testing::analysisCorpus(dpi);
    std::vector<QImage> images;
    for (const auto& page : corpus)
        images.push_back(page.image);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = folvan::testing::writeFile(dir.path(), QStringLiteral("dossier.pdf"),
                                                    folvan::testing::imagePdf(images, dpi));
    const Dossier dossier(path);
    ASSERT_EQ(dossier.count(), int(corpus.size()));

    const std::vector<Verdict> verdicts = analyseAll(dossier);
    std::vector<PageReading> readings;
    int platesRead = 0;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const CorpusPage& expected = corpus[i];
        const Analysis& got = verdicts[i].analysis;
        SCOPED_TRACE(expected.description.toStdString());
        // The plate read from what the analysis read: the one printed, or none; never another.
        const QString plate = VehicleReading::plateIn(got.text, got.type);
        if (!plate.isEmpty()) {
            EXPECT_EQ(plate, folvan::testing::samplePlate(expected.type)) << got.text.toStdString();
            ++platesRead;
        }
        if (!expected.showThrough)
            readings.push_back({got.type, got.text});
        EXPECT_EQ(got.blank, expected.blank);
        if (expected.blank) {
            EXPECT_EQ(got, (Analysis{true, 0, 0, {}}));
            continue;
        }
        EXPECT_EQ(got.type, expected.type);
        if (expected.showThrough) {
            EXPECT_TRUE(verdicts[i].showThrough);
            continue;
        }
        EXPECT_EQ(got.rotation, expected.rotation);
        EXPECT_NEAR(got.skew, expected.skew, 0.15);
        if (i == 0) {
            EXPECT_FALSE(verdicts[i].showThrough) << "a plain page read as the back of another";
        }
    }
    // The dossier is named after its vehicle, from its certificate.
    EXPECT_EQ(VehicleReading::identity(readings),
              (VehicleIdentity{QStringLiteral("AB-123-CD"), QStringLiteral("TRANSPORTS DUPONT ET FILS")}));
    std::cout << "plate read on " << platesRead << " of " << corpus.size() << " pages\n";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, AnalyzerAccuracy, ::testing::Values(150.0, 200.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(int(info.param)) + "dpi";
                         });
