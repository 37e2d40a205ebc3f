#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace folvan {

// Carries files that the desktop asks the application to open (command-line files of the
// desktop entry, files handed over by a second launch, macOS open-file events) to the model.
// Until the main window has appeared the file waits in `pending`; afterwards it goes straight
// to the installed callback.
class OpenFileRouter {
  public:
    using Open = std::function<void(const QString& path)>;

    // One open-file event: the first file whose extension, lower-cased, is "pdf" is opened or
    // parked; the others are ignored. A list without a PDF changes nothing.
    void openFiles(const QStringList& paths);

    // The launch hook's part: installs the callback and opens the parked file, if any.
    void install(Open open);

    bool installed() const { return static_cast<bool>(m_open); }
    std::optional<QString> pending() const { return m_pending; }

    // The first PDF of a list of paths, or an empty string.
    static QString firstPdf(const QStringList& paths);
    // The file to open from a drop: only the first item counts, and only when it is a local PDF.
    static QString droppedPdf(const QList<QUrl>& urls);
    static bool isPdf(const QString& path);

  private:
    Open m_open;
    std::optional<QString> m_pending;
};

} // namespace folvan
