#pragma once

#include "FolvanCore/Analysis.h"
#include "FolvanCore/internal/analysis/GrayImage.h"

#include <optional>

namespace folvan::internal {

// The verdict for a phone photo of a sheet on a darker surface (see sheetOutline; upright is the page
// drawn upright in grey at the scan's size): the sheet flattened out of its outline (its perspective and
// tilt undone) and read alone in the four ways up. Its rotation and type are the reading's, its skew the
// sheet's tilt. Nothing at once for a page that is no such photo, and nothing when the sheet names no
// type: the page is then read as any other.
std::optional<Analysis> analysePhoto(const GrayImage& upright);

} // namespace folvan::internal
