#pragma once

#include <QByteArray>
#include <QString>

namespace folvan::Unzip {

// What an archive may hold at most.
struct Limits {
    qint64 entries = 10000;
    qint64 bytes = 500LL * 1024 * 1024; // unpacked, all entries together
    // Free space on the folder's file system; -1: ask the file system.
    qint64 available = -1;
};

// How an unpacking ended.
struct Outcome {
    enum class Failure {
        none,
        refused, // the archive itself: damaged, too large, an unsafe entry
        disk,    // the folder's file system: not enough space, a write that failed or fell short
    };
    Failure failure = Failure::none;
    QString message; // a French sentence saying why; "" when unpacked

    bool ok() const { return failure == Failure::none; }
};

// Unpacks the zip archive held in `zip` into the existing folder `folder`, keeping its folder
// structure. Only regular files, folders and symbolic links are accepted. An entry with an absolute
// path or a ".." component, a link whose target leaves the folder, more entries or more unpacked
// bytes than the limits allow, more bytes than the folder's file system has free, or any read or
// write error, warning or short write refuses the whole archive: every file is written whole or the
// unpacking fails, and the caller must then throw the folder away since part of the archive may have
// been written into it. Never writes outside `folder`.
Outcome extract(const QByteArray& zip, const QString& folder, const Limits& limits = {});

} // namespace folvan::Unzip
