#pragma once

#include <QByteArray>
#include <QString>

namespace folvan::Unzip {

// Unpacks the zip archive held in `zip` into the existing folder `folder`, keeping its folder
// structure. Only regular files, folders and symbolic links are accepted. An entry with an absolute
// path or a ".." component, a link whose target leaves the folder, or any read or write error
// refuses the whole archive: the result is false, and the caller must throw the folder away since
// part of the archive may have been written into it. Never writes outside `folder`.
bool extract(const QByteArray& zip, const QString& folder);

} // namespace folvan::Unzip
