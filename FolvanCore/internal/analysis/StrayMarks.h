#pragma once

#include "FolvanCore/internal/analysis/GrayImage.h"

namespace folvan::internal {

// The page with the marks that paper and scanners leave erased to white: every mark connected to the
// page's edge (a scanner's dark edge or shadow, a fold running off the sheet), and in the outer band of
// the page the round filled blobs of binder holes, the crescents and part discs of their shadows on a
// light scanner lid and the short thin strokes of staples. Marks are the connected pixels at or below a
// light grey; everything else is kept as it was.
GrayImage withoutStrayMarks(const GrayImage& page);

// A second look at a page that Straighten::looksBlank finds marked: true when it looks blank once its
// stray marks are erased and no mark left inside the blank test's margins is larger than dust (1.5 mm):
// a page number or initials keep a punched page. A page inked over more than 1 % of its centre is never
// blank.
bool blankOnceStrayMarksErased(const GrayImage& page);

} // namespace folvan::internal
