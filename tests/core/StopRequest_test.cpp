#include "FolvanCore/internal/pdf/PageRenderer.h"
#include <FolvanCore/Dossier.h>
#include <FolvanCore/internal/analysis/OcrEngine.h>
#include <FolvanCore/internal/analysis/StopRequest.h>

#include "support/SampleScan.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

// A stop requested for the step of a thread ends its drawing and its recognition early; outside the
// scope, and after it, both run to the end.
TEST(StopRequest, EndsDrawingAndRecognitionOfTheThreadsStep) {
    QTemporaryDir dir;
    const QImage text = typesetPage(sampleDocuments().front().text, 150);
    const Dossier dossier(writeFile(dir.path(), "page.pdf", imagePdf({text}, 150)));
    const PdfPage page = *dossier.page(0);
    internal::OcrEngine& engine = internal::OcrEngine::forThisThread(internal::OcrLevel::fast);

    const auto drawnWhole = [&] {
        bool whole = false;
        internal::PageRenderer::gray(page, 0, 0, 800, &whole);
        return whole;
    };
    EXPECT_TRUE(drawnWhole());
    EXPECT_FALSE(engine.recognise(text).empty());

    std::stop_source source;
    {
        const internal::StopScope scope(source.get_token());
        EXPECT_TRUE(drawnWhole()) << "not requested yet";
        source.request_stop();
        EXPECT_FALSE(drawnWhole());
        EXPECT_TRUE(engine.recognise(text).empty());
    }
    EXPECT_TRUE(drawnWhole());
    EXPECT_FALSE(engine.recognise(text).empty());
}
