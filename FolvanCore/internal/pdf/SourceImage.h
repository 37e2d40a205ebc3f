#pragma once

#include "FolvanCore/PdfPage.h"

#include <optional>

namespace folvan::internal {

// The long edge, in pixels, at which a page whose content is one image covering it (a scan) is drawn
// pixel for pixel: the image's own resolution over the page's long side. Nothing for a page that draws
// anything else (text, paths, several images) or cannot be read.
std::optional<double> sourceImageEdge(const PdfPage& page);

} // namespace folvan::internal
