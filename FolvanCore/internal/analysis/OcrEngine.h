#pragma once

#include "FolvanCore/Analyzer.h"

#include <QImage>
#include <memory>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace folvan::internal {

// The recognition levels. Fast reads without the French dictionaries; accurate uses them; zone reads
// only the characters of machine-readable zones (A to Z, 0 to 9 and "<"), without dictionaries.
enum class OcrLevel { fast, accurate, zone };

// What one observation holds: a text line, or a single word.
enum class OcrUnit { line, word };

// How the bitmap is laid out: a page of scattered text (lines found wherever they stand, upright only),
// or one block of lines cut out of a page (a heading).
enum class OcrLayout { sparse, block };

// A French Tesseract engine set up for one level. Engines cost a fraction of a second to create, so
// each thread keeps one per level for its whole life (see forThisThread); an engine is only ever used
// by the thread that created it.
class OcrEngine {
  public:
    // The calling thread's engine for that level, created at first use. The model is looked up where
    // Tesseract looks when the engine is created (TESSDATA_PREFIX, else its installed data folder).
    // Throws RecognitionError when the French model cannot be loaded; nothing is kept then, so a
    // later call tries again.
    static OcrEngine& forThisThread(OcrLevel level);

    explicit OcrEngine(OcrLevel level); // throws RecognitionError
    ~OcrEngine();
    OcrEngine(const OcrEngine&) = delete;
    OcrEngine& operator=(const OcrEngine&) = delete;

    // One observation per text line (or per word), in reading order; empty when recognition fails
    // or the image is empty. Only text upright in the bitmap is read, and only in its top topShare
    // (0..1] of rows; the boxes are normalised to the whole bitmap all the same, and the band is
    // read at the resolution of the whole bitmap.
    std::vector<TextObservation> recognise(const QImage& image, double topShare = 1.0,
                                           OcrUnit unit = OcrUnit::line,
                                           OcrLayout layout = OcrLayout::sparse);

  private:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

} // namespace folvan::internal
