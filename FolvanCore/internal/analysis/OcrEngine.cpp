#include "FolvanCore/internal/analysis/OcrEngine.h"

#include "FolvanCore/RecognitionError.h"
#include "FolvanCore/internal/analysis/Leptonica.h"
#include "FolvanCore/internal/analysis/Mrz.h"
#include "FolvanCore/internal/analysis/StopRequest.h"

#include <QProcess>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace folvan::internal {

namespace {

const char* const language = "fra";

// A page of text set in one column is read line by line without Tesseract's search for vertical or
// turned blocks: a page lying on its side or upside down then reads as noise and scores far below
// the same page upright, which is what the orientation ranking relies on.
// A block cut out of a page is read as one column of lines: its short lines (the second line of a title)
// are then read with the others instead of being dropped as specks.
tesseract::PageSegMode segmentation(OcrLayout layout) {
    return layout == OcrLayout::block ? tesseract::PSM_SINGLE_BLOCK : tesseract::PSM_SPARSE_TEXT;
}

// Variables read while the engine loads its model. The fast and zone levels leave every dictionary out: the
// network alone decides each character, and the beam search has no word lists to follow.
std::vector<std::pair<std::string, std::string>> initVariables(OcrLevel level) {
    std::vector<std::pair<std::string, std::string>> vars = {
        {"textord_tabfind_vertical_text", "0"},
        // Lines read with low confidence are not read a second time inverted: scans hold dark text
        // on light paper.
        {"tessedit_do_invert", "0"},
    };
    if (level == OcrLevel::zone)
        vars.emplace_back("tessedit_char_whitelist", Mrz::alphabet);
    if (level != OcrLevel::accurate) {
        for (const char* dawg : {"load_system_dawg", "load_freq_dawg", "load_punc_dawg", "load_number_dawg",
                                 "load_unambig_dawg", "load_bigram_dawg"})
            vars.emplace_back(dawg, "0");
    }
    return vars;
}

// The resolution Tesseract assumes for its size thresholds: a page bitmap is taken as an A4 page.
int resolutionOf(QSize page) {
    constexpr double a4LongEdgeInches = 11.69;
    return std::clamp(static_cast<int>(std::max(page.width(), page.height()) / a4LongEdgeInches), 70, 600);
}

// The rows of the top topShare of a page of that height: at least one, at most all.
int bandRows(int height, double topShare) {
    return std::clamp(static_cast<int>(std::ceil(height * topShare)), 1, height);
}

// The grey level that splits ink (at or below it) from paper, found as Tesseract finds it for the
// image it is given (Otsu's between-class variance), and the share of pixels it leaves as ink; level
// -1 when the image holds a single grey.
struct InkSplit {
    int level = -1;
    double inkShare = 0;
};

InkSplit otsuSplit(const QImage& grey) {
    std::array<double, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[line[x]];
    }
    double total = 0;
    double levelSum = 0;
    for (int level = 0; level < 256; ++level) {
        total += histogram[std::size_t(level)];
        levelSum += level * histogram[std::size_t(level)];
    }
    InkSplit best;
    double bestSpread = 0;
    double below = 0;
    double belowSum = 0;
    for (int level = 0; level < 255; ++level) {
        below += histogram[std::size_t(level)];
        belowSum += level * histogram[std::size_t(level)];
        if (below == 0)
            continue;
        const double above = total - below;
        if (above == 0)
            break;
        const double meanGap = (levelSum - belowSum) / above - belowSum / below;
        const double spread = meanGap * meanGap * below * above;
        if (best.level < 0 || spread > bestSpread) {
            bestSpread = spread;
            best = {level, below / total};
        }
    }
    return best;
}

// Tesseract takes the ink to be the smaller side of the split only when it is under a quarter of
// the pixels; with more, it may take the paper for ink.
constexpr double clearInkShare = 0.25;

struct Utf8Deleter {
    void operator()(char* text) const { delete[] text; }
};

// Tesseract splits each step of its network over OpenMP threads. Pages are analysed on threads of
// their own, and with the cores already busy that splitting costs three times the work for no gain:
// the calling thread's parallel regions run on that thread alone. These settings belong to the
// calling thread only.
void keepRecognitionOnThisThread() {
#ifdef _OPENMP
    omp_set_num_threads(1);
    omp_set_dynamic(1);
#endif
}

} // namespace

OcrEngine& OcrEngine::forThisThread(OcrLevel level) {
    thread_local std::unique_ptr<OcrEngine> engines[3];
    auto& engine = engines[static_cast<int>(level)];
    if (!engine)
        engine = std::make_unique<OcrEngine>(level);
    return *engine;
}

OcrEngine::OcrEngine(OcrLevel level) : m_api(std::make_unique<tesseract::TessBaseAPI>()) {
    keepRecognitionOnThisThread();
    // Tesseract's own diagnostics ("Estimating resolution as ...", on small bitmaps) stay out of the
    // program's standard error, which is for its own messages. Where they go is one setting for the
    // whole process: it is written once, by the first engine, before any engine reads or prints.
    static const bool diagnosticsQuiet =
        m_api->SetVariable("debug_file", QProcess::nullDevice().toStdString().c_str());
    Q_UNUSED(diagnosticsQuiet);
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (auto& [name, value] : initVariables(level)) {
        names.push_back(name);
        values.push_back(value);
    }
    // A null data path lets Tesseract take TESSDATA_PREFIX, else its installed data folder.
    if (m_api->Init(nullptr, language, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        throw RecognitionError();
}

OcrEngine::~OcrEngine() = default;

std::vector<TextObservation> OcrEngine::recognise(const QImage& image, double topShare, OcrUnit unit,
                                                  OcrLayout layout) {
    const auto level = unit == OcrUnit::word ? tesseract::RIL_WORD : tesseract::RIL_TEXTLINE;
    // Recognition ends early, reading nothing, when the step's stop is requested (the layout analysis
    // that comes first cannot be interrupted: it is not started then).
    std::stop_token stop = StopScope::current();
    if (image.isNull() || image.width() < 1 || image.height() < 1 || stop.stop_requested())
        return {};
    const int width = image.width();
    const int height = image.height();
    const int rows = bandRows(height, topShare);
    const QImage page = image.convertToFormat(QImage::Format_Grayscale8);
    const QImage gray = rows < height ? page.copy(0, 0, width, rows) : page;
    // Tesseract splits ink from paper at the level that suits the bitmap it is given. A band that
    // holds little ink (the empty lower half of a page read upside down, a faint show-through) would
    // have its paper grain taken for ink and read as hundreds of lines of specks; the band is split
    // at the level of the whole page instead. The recognition still reads the grey band.
    const InkSplit split = rows < height ? otsuSplit(page) : InkSplit{};
    LeptPix greyBand = split.level >= 0 && split.inkShare < clearInkShare ? greyPix(gray) : LeptPix();
    QImage ink;
    if (greyBand) {
        ink = QImage(width, rows, QImage::Format_Grayscale8);
        for (int y = 0; y < rows; ++y) {
            const uchar* in = gray.constScanLine(y);
            uchar* out = ink.scanLine(y);
            for (int x = 0; x < width; ++x)
                out[x] = in[x] <= split.level ? 0 : 255;
        }
        m_api->SetImage(ink.constBits(), width, rows, 1, static_cast<int>(ink.bytesPerLine()));
        m_api->SetInputImage(greyBand.release()); // what the recognition reads; Tesseract owns it
    } else {
        m_api->SetImage(gray.constBits(), width, rows, 1, static_cast<int>(gray.bytesPerLine()));
    }
    m_api->SetSourceResolution(resolutionOf(image.size()));
    m_api->SetPageSegMode(segmentation(layout));

    tesseract::ETEXT_DESC monitor;
    monitor.cancel_this = &stop;
    monitor.cancel = [](void* token, int) { return static_cast<std::stop_token*>(token)->stop_requested(); };
    std::vector<TextObservation> lines;
    if (m_api->Recognize(&monitor) == 0 && !stop.stop_requested()) {
        std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
        if (it && !it->Empty(level)) {
            do {
                std::unique_ptr<char[], Utf8Deleter> utf8(it->GetUTF8Text(level));
                const QString text = utf8 ? QString::fromUtf8(utf8.get()).trimmed() : QString();
                int left = 0, top = 0, right = 0, bottom = 0;
                if (text.isEmpty() || !it->BoundingBox(level, &left, &top, &right, &bottom))
                    continue;
                // Tesseract counts rows from the top; observations have their origin at the lower left.
                const QRectF box(double(left) / width, 1.0 - double(bottom) / height,
                                 double(right - left) / width, double(bottom - top) / height);
                const double confidence = std::clamp(double(it->Confidence(level)) / 100.0, 0.0, 1.0);
                lines.push_back({box, text, confidence});
            } while (it->Next(level));
        }
    }
    m_api->Clear();
    return lines;
}

} // namespace folvan::internal
