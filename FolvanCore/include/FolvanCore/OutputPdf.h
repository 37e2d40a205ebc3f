#pragma once

#include <QString>

namespace folvan {

// One PDF written by generation: its absolute path and the label of the source pages it holds.
struct OutputPdf {
    QString url;
    QString pages;

    bool operator==(const OutputPdf&) const = default;
};

} // namespace folvan
