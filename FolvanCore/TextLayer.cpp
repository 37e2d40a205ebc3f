/*
 * Reads the words of a page with their boxes, for a searchable text layer. wordsFor reuses words
 * already read when they fit the page as it now stands, and otherwise calls read, which draws the
 * page and runs recognition.
 */
#include "FolvanCore/TextLayer.h"

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/Stopped.h"
#include "FolvanCore/internal/analysis/OcrEngine.h"
#include "FolvanCore/internal/analysis/StopRequest.h"
#include "FolvanCore/internal/pdf/PageRenderer.h"

#include <algorithm>

namespace folvan::TextLayer {

namespace {

// Specks and rules read as lone punctuation, and guesses the engine itself doubts, are left out.
constexpr double leastConfidence = 0.25;

// A dash read at 0.9 is dropped for want of a letter or digit, while "12" at exactly 0.25 is kept.
bool worthKeeping(const TextObservation& word) {
    return word.confidence >= leastConfidence &&
           std::ranges::any_of(word.text, [](QChar ch) { return ch.isLetterOrNumber(); });
}

} // namespace

std::vector<PageWord> read(const PdfPage& page, int rotation, double skew, std::stop_token stop) {
    const internal::StopScope scope(stop);
    const QImage image = internal::PageRenderer::image(page, rotation, skew, Analyzer::scanEdge);
    std::vector<PageWord> words;
    // A page that gives no image yields an empty list, not an error.
    if (!image.isNull() && !stop.stop_requested()) {
        for (const TextObservation& word : internal::OcrEngine::forThisThread(internal::OcrLevel::accurate)
                                               .recognise(image, 1.0, internal::OcrUnit::word)) {
            if (worthKeeping(word))
                words.push_back({word.text, word.box});
        }
    }
    // A drawing or reading cut short must not pass for the page's words.
    if (stop.stop_requested())
        throw Stopped();
    return words;
}

std::vector<PageWord> wordsFor(const SearchableText& text, int index, const PdfPage& page, int rotation,
                               double skew) {
    if (!text.enabled)
        return {};
    const auto known = text.read.constFind(index);
    // The boxes belong to the page as it was drawn, so words read at another rotation or skew
    // would land in the wrong place. The skew must match exactly.
    if (known != text.read.constEnd() && known->rotation == rotation && known->skew == skew)
        return known->words;
    return read(page, rotation, skew);
}

} // namespace folvan::TextLayer
