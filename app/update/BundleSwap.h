#pragma once

#include <QString>
#include <filesystem>

namespace folvan::BundleSwap {

// The steps of a replacement, in order. Every rename stays inside the bundle's parent folder.
enum class Step {
    stage,    // copy the new bundle next to the old one as "<name>.new-<uuid>"
    exchange, // swap the staged copy and the bundle in one step (false when the file system cannot)
    // Where the file system cannot swap, two renames, with a moment without a bundle between them:
    retire,  // rename the old bundle to "<name>.old-<uuid>"
    install, // rename the staged copy to the bundle's name
    discard, // remove the retired bundle
};

// Carries out the steps on the file system. Another may stand in for it, to make a step fail as a
// file error would.
class Steps {
  public:
    virtual ~Steps() = default;
    // One step from `from` to `to` (discard: `from` alone); true when it was done.
    virtual bool run(Step step, const std::filesystem::path& from, const std::filesystem::path& to);
};

// Puts a copy of the folder `replacement` in place of the folder `bundle`. True when the new bundle
// is in place. When false, the folder at `bundle` is the old one, untouched, and no staged copy is
// left beside it. Once the new bundle is in place, failing to remove the old one does not undo the
// replacement (the removal may have deleted part of it): the retired folder is left behind.
bool replace(const QString& bundle, const QString& replacement, Steps& steps);
// The same with the file system's own steps.
bool replace(const QString& bundle, const QString& replacement);

// Mends what an interrupted replacement left beside the bundle: a staged copy is removed; a retired
// bundle is renamed back when the bundle is missing (a stop between the two renames), removed
// otherwise. Called before each replacement.
void recover(const QString& bundle);

} // namespace folvan::BundleSwap
