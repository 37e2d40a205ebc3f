#pragma once

#include <QString>
#include <functional>

namespace folvan::BundleSwap {

// The steps of a replacement, in order. Every rename stays inside the bundle's parent folder.
enum class Step {
    stage,   // copy the new bundle next to the old one as "<name>.new-<uuid>"
    retire,  // rename the old bundle to "<name>.old-<uuid>"
    install, // rename the staged copy to the bundle's name
    discard, // remove the retired bundle
};

// Called before each step; answering false makes that step fail as a file error would. Only tests
// pass one.
using Fault = std::function<bool(Step)>;

// Puts a copy of the folder `replacement` in place of the folder `bundle`. True when the new bundle
// is in place. When false, the folder at `bundle` is the old one, untouched, and no staged copy is
// left beside it. Once the new bundle is in place, failing to remove the old one does not undo the
// replacement (the removal may have deleted part of it): the retired folder is left behind.
bool replace(const QString& bundle, const QString& replacement, const Fault& fault = {});

} // namespace folvan::BundleSwap
