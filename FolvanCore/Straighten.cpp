// STUB
#include "FolvanCore/Straighten.h"

namespace folvan::Straighten {
// The image is not looked at: every page counts as straight.
double estimateSkew(const GrayImage&) {
    return 0;
}
bool looksBlank(const GrayImage&) {
    return false;
}
} // namespace folvan::Straighten
