#pragma once

#include "FolvanCore/internal/analysis/GrayImage.h"

#include <optional>

namespace folvan::internal {

// Which way up a page is likely to be when its text cannot settle it: documents start at the top and
// seldom fill the page, so the half that holds clearly more ink is taken for the upper one. Gives 0
// when the upper half of the upright bitmap holds clearly more ink than the lower, 180 for the
// reverse, nothing when neither does (a page filled evenly, or blank). The outer band of the page (a
// photo's background, a scanner's edge) is left out.
std::optional<int> inkWayUp(const GrayImage& upright);

} // namespace folvan::internal
