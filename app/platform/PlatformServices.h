#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace folvan {

// What the model needs from the desktop: panels and the file manager. The application gives the
// model the real desktop implementation; tests give a scripted one.
class PlatformServices {
  public:
    virtual ~PlatformServices() = default;

    // A modal panel that picks one PDF file, starting in `folder` (the user's documents when it is
    // empty or gone); empty when cancelled.
    virtual QString choosePdf(const QString& folder) = 0;
    // A modal panel that picks a folder (may create one), with the given message and button text,
    // starting in `folder` as above; empty when cancelled.
    virtual QString chooseFolder(const QString& message, const QString& button, const QString& folder) = 0;
    // A modal save panel for a JSON file with a proposed name; empty when cancelled.
    virtual QString chooseSaveJson(const QString& proposedName) = 0;
    // Shows the files in the desktop's file manager, selected, without waiting for it: `done` is
    // called later on the calling thread, with false when no file manager answered.
    virtual void reveal(const QStringList& paths, std::function<void(bool shown)> done) = 0;
};

} // namespace folvan
