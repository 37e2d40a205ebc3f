#pragma once

#include <QString>

namespace folvan {

// One page of a scanned PDF as the scan found it and as the user reviewed it.
// The detected* fields keep what the scan decided; nothing changes them after construction.
struct PageState {
    int index;
    QString type;
    bool excluded;
    bool blank;
    int rotation;
    double skew;
    bool recto;
    QString detectedType;
    int detectedRotation;
    bool detectedExcluded;
    // The page could not be read or drawn whole from the PDF: the scan could not judge it.
    bool damaged = false;
    // The scan set the page aside as the mirrored ink of the other side, not as an empty page.
    // Shown to the user only: the stored records and the corrections log do not hold it.
    bool showThrough = false;

    PageState(int index, QString type, bool excluded, bool blank, int rotation, double skew,
              bool recto = false);

    int id() const { return index; }
    // True when the effective type (empty when excluded), the rotation or the exclusion differ
    // from what was detected. Skew, blank and recto never count.
    bool corrected() const;

    bool operator==(const PageState&) const = default;
};

} // namespace folvan
