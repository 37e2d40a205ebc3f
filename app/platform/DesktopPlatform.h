#pragma once

#include "platform/PlatformServices.h"

#include <QList>
#include <QUrl>

namespace folvan {

// The desktop's panels and file manager: modal QFileDialog panels, and the freedesktop file
// manager interface over D-Bus to show files selected, called asynchronously (the folder itself
// opens when no file manager answers it).
class DesktopPlatform : public PlatformServices {
  public:
    QString choosePdf(const QString& folder) override;
    QString chooseFolder(const QString& message, const QString& button, const QString& folder) override;
    QString chooseSaveJson(const QString& proposedName) override;
    void reveal(const QStringList& paths, std::function<void(bool shown)> done) override;

    // The folders to open when the file manager cannot select the files: each distinct parent
    // folder, in order of first appearance.
    static QList<QUrl> parentFolders(const QStringList& paths);
};

} // namespace folvan
