#pragma once

#include "model/InboxListModel.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <map>
#include <memory>

namespace folvan {

class AppModel;
class ScanArrivals;

// The scanner's folder as an inbox: the scans waiting there, newest first, each once the scanner has
// finished writing it (ScanArrivals' rule); opening one, then the next; once a set is saved, its scan
// moved into the folder's "Triés" so that only what is left to do remains. A scan that fails to open
// stays, with the reason. The folder is looked at on a worker whenever it changes, while scans are
// arriving, and every `rescan` for the network shares that send no notice. Lives on the main thread.
class Inbox : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the model")
    // The folder watched; "" when none.
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(folvan::InboxListModel* list READ list CONSTANT)
    // "1 scan en cours de réception…", "" when none is.
    Q_PROPERTY(QString arrivingText READ arrivingText NOTIFY arrivingTextChanged)
    // Whether a scan other than the one under review waits and can be opened.
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY hasNextChanged)

  public:
    // settle: how long a scan's size must stay the same before it is offered.
    explicit Inbox(AppModel& root, std::chrono::milliseconds settle = std::chrono::seconds(5),
                   std::chrono::milliseconds rescan = std::chrono::seconds(10));
    ~Inbox() override;

    QString folder() const { return m_folder; }
    // Watches `folder` ("" watches none).
    void setFolder(const QString& folder);
    // Whether a saved set's scan moves into "Triés" (on by default).
    void setMoveSorted(bool on) { m_moveSorted = on; }
    InboxListModel* list() const { return m_list; }
    QString arrivingText() const { return m_arrivingText; }
    bool hasNext() const;

    // Opens the scan of a row.
    Q_INVOKABLE void open(int row);
    // Opens the first scan waiting that is not the one under review and can be opened.
    Q_INVOKABLE void openNext();
    // Looks at the folder now.
    Q_INVOKABLE void look();

  signals:
    void folderChanged();
    void arrivingTextChanged();
    void hasNextChanged();

  private:
    struct Looked;
    void apply(const Looked& looked);
    void showScans();
    void moveSorted();
    void setArrivingText(const QString& text);

    AppModel& m_root;
    InboxListModel* m_list;
    std::chrono::milliseconds m_settle;
    QString m_folder;
    QFileSystemWatcher m_watcher;
    QTimer m_rescan;
    QTimer m_arriving; // looks again while scans are arriving
    // The folder's rule, used by one look at a time on a worker; replaced with the folder.
    std::shared_ptr<ScanArrivals> m_arrivals;
    bool m_looking = false;
    bool m_lookAgain = false;
    std::vector<InboxScan> m_scans; // as last looked at
    // Why a scan failed to open, while it stays as it was.
    std::map<QByteArray, std::pair<QDateTime, QString>> m_failures;
    QByteArray m_current; // the scan under review, when it came from the folder
    bool m_moveSorted = true;
    QString m_arrivingText;
    bool m_hasNext = false;
};

} // namespace folvan
