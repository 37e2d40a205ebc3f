#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

namespace folvan {

// The desktop's open-file events (QFileOpenEvent: a file double-clicked or dropped on the Dock icon
// on macOS), taken from the application object and handed on as a list of one path.
class FileOpenEvents : public QObject {
  public:
    using Open = std::function<void(const QStringList& paths)>;

    explicit FileOpenEvents(Open open, QObject* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Open m_open;
};

} // namespace folvan
