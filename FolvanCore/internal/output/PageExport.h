#pragma once

#include "FolvanCore/PageWords.h"
#include "FolvanCore/PdfPage.h"

#include <QString>
#include <vector>

namespace folvan::internal {

// One page to write into a new PDF: the source page, the rotation added to its own, the skew, and
// the words laid over it as invisible text (read on the page drawn in that rotation and skew).
struct ExportItem {
    PdfPage page;
    int rotation;
    double skew;
    std::vector<PageWord> words = {};
};

// Writes a new PDF with one page per item, each drawn by the page renderer's geometry and its
// content kept as PDF. Never overwrites: throws FileWriteError (fileExists when the file exists,
// unknown when it cannot be written).
void exportPages(const std::vector<ExportItem>& items, const QString& path);

} // namespace folvan::internal
