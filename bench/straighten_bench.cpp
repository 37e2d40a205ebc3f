// Prints the processor time of one Straighten::estimateSkew and one Straighten::looksBlank call on a typeset
// page tilted by 2.3 degrees, rendered with its long edge at 1100 and at 2300 pixels. Processor time rather
// than wall time, and the fastest of several calls, so that other programs on the machine blur the figures
// less.
#include "FolvanCore/internal/analysis/Straighten.h"
#include "support/ScanGenerator.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace folvan;

namespace {

template <typename Call> double millisecondsPerCall(int repeats, Call call) {
    double fastest = 0;
    for (int i = 0; i < repeats; ++i) {
        const std::clock_t start = std::clock();
        call();
        const double milliseconds = double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
        fastest = i == 0 ? milliseconds : std::min(fastest, milliseconds);
    }
    return fastest;
}

} // namespace

int main() {
    testing::PageText text = testing::sampleDocuments().front().text;
    // A full page: the sample's body repeated down to the bottom margin.
    const QStringList body = text.bodyLines;
    for (int i = 0; i < 3; ++i)
        text.bodyLines += body;
    const QImage page = testing::scanned(testing::typesetPage(text, 200), 0, 2.3, 1);
    for (const int longEdge : {1100, 2300}) {
        const internal::GrayImage gray = testing::toGray(testing::scaledToLongEdge(page, longEdge));
        constexpr int repeats = 20;
        double skew = 0;
        bool blank = false;
        const double skewMs =
            millisecondsPerCall(repeats, [&] { skew = internal::Straighten::estimateSkew(gray); });
        const double blankMs =
            millisecondsPerCall(repeats, [&] { blank = internal::Straighten::looksBlank(gray); });
        std::printf("%4d x %4d px: estimateSkew %.2f ms (skew %.2f), looksBlank %.2f ms (%s)\n", gray.width,
                    gray.height, skewMs, skew, blankMs, blank ? "blank" : "not blank");
    }
    return 0;
}
