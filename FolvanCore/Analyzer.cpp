// STUB: page analysis on Tesseract.
#include "FolvanCore/Analyzer.h"

namespace folvan::Analyzer {
void checkEngine() {}
std::vector<TextObservation> observations(const QImage&, bool) {
    return {};
}
double readability(const PdfPage&, int) {
    return 0;
}
std::vector<int> rankOrientations(const std::array<double, 4>&) {
    return {0};
}
QString identify(const QImage&) {
    return {};
}
QString identify(const PdfPage&, int, double) {
    return {};
}
QString titleText(const PdfPage&, int, double) {
    return {};
}
Analysis analyse(const PdfPage&) {
    return {true, 0, 0, {}};
}
double measureSkew(const PdfPage&, int) {
    return 0;
}
bool showThrough(const PdfPage&) {
    return false;
}
} // namespace folvan::Analyzer
