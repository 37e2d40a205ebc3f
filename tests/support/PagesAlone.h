#pragma once

#include "FolvanCore/Analysis.h"

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <vector>

namespace folvan::testing {

// The verdicts of count one-page PDFs, pdfOf(i) making the i-th: each page analysed alone in its own
// file, two at a time (pdfOf is called from both threads). A page that does not open keeps the default
// verdict.
std::vector<Analysis> analyseEach(std::size_t count, const std::function<QByteArray(std::size_t)>& pdfOf);

} // namespace folvan::testing
