#pragma once

#include "FolvanCore/PageWords.h"
#include "FolvanCore/PdfPage.h"

#include <stop_token>
#include <vector>

namespace folvan {

// The words that make written pages searchable.
namespace TextLayer {

// Every word of the page drawn in that rotation and skew, read at the accurate level from a bitmap
// of long edge Analyzer::scanEdge; empty when no bitmap can be made. Throws RecognitionError when
// the French model cannot be loaded, and Stopped when stop is requested before it ends (drawing and
// recognition end early then).
std::vector<PageWord> read(const PdfPage& page, int rotation, double skew, std::stop_token stop = {});

// The words to lay over a page drawn in that rotation and skew: the ones already read in that
// geometry, else a new reading; none when the text is not wanted.
std::vector<PageWord> wordsFor(const SearchableText& text, int index, const PdfPage& page, int rotation,
                               double skew);

} // namespace TextLayer
} // namespace folvan
