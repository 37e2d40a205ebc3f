// The words laid over written pages as invisible text.
#include "FolvanCore/internal/pdf/PageRenderer.h"
#include <FolvanCore/Dossier.h>
#include <FolvanCore/Stopped.h>
#include <FolvanCore/TextLayer.h>

#include "support/SampleScan.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"
#include "support/Words.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

QString allText(const std::vector<TextLine>& lines) {
    QStringList texts;
    for (const TextLine& line : lines)
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

class TextLayerTest : public ::testing::Test {
  protected:
    QString target(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

// A scanned invoice lying on its side and tilted: its words are found in the written page, the
// heading where it shows, at the top of the turned and straightened page.
TEST_F(TextLayerTest, WordsOfTheTurnedAndStraightenedPageAreFound) {
    const double dpi = 150;
    const SampleScanPage page = sampleScan(3, dpi)[2]; // an invoice turned by 90 degrees
    const QString source = writeFile(dir.path(), "scan.pdf", imagePdf({page.image}, dpi));
    const Dossier dossier(source);
    const std::vector<PageState> states{
        {0, QStringLiteral("Facture"), false, false, page.rotation, page.tilt}};
    const std::vector<OutputPdf> outputs = dossier.generate(states, QStringLiteral("12 DUPONT"), dir.path());
    ASSERT_EQ(outputs.size(), 1u);

    const std::vector<TextLine> lines = textLines(outputs[0].url, 0);
    const QStringList extracted = wordsOf(allText(lines));
    const QSet<QString> found(extracted.begin(), extracted.end());
    const auto& samples = sampleDocuments();
    const SampleDocument& invoice =
        *std::ranges::find(samples, QStringLiteral("Facture"), &SampleDocument::type);
    QStringList typeset;
    for (const QString& line : invoice.text.titleLines + invoice.text.bodyLines)
        typeset += wordsOf(line);
    const qsizetype matched =
        std::ranges::count_if(typeset, [&](const QString& word) { return found.contains(word); });
    EXPECT_GE(double(matched) / double(typeset.size()), 0.9) << allText(lines).toStdString();

    const QString heading = wordsOf(invoice.text.titleLines.first()).first();
    const QSizeF size = internal::PageRenderer::size(*dossier.page(0), page.rotation);
    const auto top =
        std::ranges::find_if(lines, [&](const TextLine& line) { return line.text.contains(heading); });
    ASSERT_NE(top, lines.end()) << allText(lines).toStdString();
    EXPECT_LT(top->box.center().y(), size.height() * 0.2);
    EXPECT_NEAR(top->box.center().x(), size.width() / 2, size.width() * 0.15);
}

// Words already read in the page's geometry are used as they are, any other geometry is read again,
// and no text at all is written when it is not wanted.
TEST_F(TextLayerTest, WordsReadBeforeAreUsedOnlyInTheirGeometry) {
    QImage white(330, 468, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString source = writeFile(dir.path(), "scan.pdf", imagePdf({white}, 40));
    const Dossier dossier(source);
    SearchableText text;
    text.read.insert(0, PageWords{90,
                                  0.5,
                                  {{QStringLiteral("Œuvre’s"), QRectF(0.1, 0.8, 0.3, 0.02)},
                                   {QStringLiteral("Ωmega"), QRectF(0.5, 0.8, 0.2, 0.02)}}});
    const auto written = [&](int rotation, double skew, const SearchableText& with) {
        const QString folder = target(QStringLiteral("%1-%2-%3").arg(rotation).arg(skew).arg(with.enabled));
        QDir().mkpath(folder);
        const std::vector<PageState> states{{0, QStringLiteral("Kbis"), false, false, rotation, skew}};
        return allText(textLines(dossier.generate(states, QStringLiteral("V"), folder, with)[0].url, 0));
    };

    const QString same = written(90, 0.5, text);
    EXPECT_TRUE(same.contains(QStringLiteral("Œuvre’s"))) << same.toStdString();
    EXPECT_TRUE(same.contains(QStringLiteral("?mega"))) << same.toStdString(); // outside the font's encoding
    EXPECT_EQ(written(0, 0.5, text), QString());                               // an empty page read anew
    text.enabled = false;
    EXPECT_EQ(written(90, 0.5, text), QString());

    // A reading stopped before it ends gives no words that could pass for the page's.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(TextLayer::read(*dossier.page(0), 0, 0.0, stop.get_token()), Stopped);
}
