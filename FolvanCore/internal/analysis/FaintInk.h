#pragma once

#include "FolvanCore/internal/analysis/GrayImage.h"

namespace folvan::internal {

// Whether the ink of a page bitmap is all faint: print seen through the paper from the other side,
// not printed on this one. Ink is every pixel clearly darker than the paper; it is faint when hardly
// any of it is as dark as printed strokes are. False for a bitmap without ink.
bool inkIsFaint(const GrayImage& page);

} // namespace folvan::internal
