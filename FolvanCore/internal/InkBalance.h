#pragma once

#include "FolvanCore/GrayImage.h"

namespace folvan::internal {

// Which way up a page is likely to be when nothing on it can be read: documents start at the top and
// seldom fill the page, so the half that holds clearly more ink is taken for the upper one. Gives 180
// when the lower half of the upright bitmap holds clearly more ink than the upper, else 0. The outer
// band of the page (a photo's background, a scanner's edge) is left out.
int inkHeavyHalfUp(const GrayImage& upright);

} // namespace folvan::internal
