#pragma once

#include "model/Inbox.h"
#include "model/OutputListModel.h"
#include "model/OutputSession.h"
#include "model/PageListModel.h"
#include "model/ReviewHistory.h"
#include "model/ReviewSession.h"
#include "model/ScanOpener.h"

#include <FolvanCore/Naming.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace folvan {

class JobRunner;
class PageImages;
class PlatformServices;
class ThumbnailCache;

// The root of the screens: what the whole window shows (the stage, `busy`, the status line, the alert
// and the common name), and the rooms that hold the rest, each with its own actions: `opener` reads a
// scan, `review` edits its pages, `output` writes and saves the PDFs, `inbox` lists the scans waiting in
// the scanner's folder. Lives on the main thread; the
// long jobs (reading, title, generation, saving) run one at a time on a worker on copies and apply
// their outcome on the main thread in one step. While one runs, `busy` is true and requests that
// would start another are dropped.
class AppModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell owns the model")
    // The screen shown: Home, Reading, Review, Result. The result screen writes Review back.
    Q_PROPERTY(Stage stage READ stage WRITE setStage NOTIFY stageChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // "Lecture du titre…", "Création des PDF…", the saved-files line, or "".
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // The message of the alert; "" = none. The window writes "" when the alert is dismissed.
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    // The common name of the output files; the name field writes it at every keystroke (an edit of
    // the review's history).
    Q_PROPERTY(QString vehicle READ vehicle WRITE setVehicle NOTIFY vehicleChanged)
    // Why the common name cannot name the files ("Caractères interdits : / :"), or "".
    Q_PROPERTY(QString vehicleProblem READ vehicleProblem NOTIFY vehicleChanged)
    // What the user should know of the proposed name: that it was read from the pages, or that the
    // pages give another plate than the file name; "" once the name no longer says it.
    Q_PROPERTY(QString vehicleNote READ vehicleNote NOTIFY vehicleNoteChanged)
    Q_PROPERTY(folvan::ScanOpener* opener READ opener CONSTANT)
    Q_PROPERTY(folvan::ReviewSession* review READ review CONSTANT)
    Q_PROPERTY(folvan::OutputSession* output READ output CONSTANT)
    Q_PROPERTY(folvan::Inbox* inbox READ inbox CONSTANT)

  public:
    enum class Stage { Home, Reading, Review, Result };
    Q_ENUM(Stage)

    explicit AppModel(PlatformServices* platform, QObject* parent = nullptr);
    ~AppModel() override; // waits for a running job, then removes the session folder

    Stage stage() const;
    void setStage(Stage stage);
    bool busy() const;
    QString status() const;
    QString error() const;
    bool hasError() const;
    void setError(const QString& error);
    QString vehicle() const;
    void setVehicle(const QString& vehicle);
    QString vehicleProblem() const;
    QString vehicleNote() const;
    // How the common name of a new scan was proposed (the name itself is set with the review's pages).
    void setVehicleProposal(const Naming::VehicleProposal& proposal);

    ScanOpener* opener() const;
    ReviewSession* review() const;
    OutputSession* output() const;
    Inbox* inbox() const;
    // The pages of the scan under review, with their edits and the common name.
    PageListModel* pageList() const;
    OutputListModel* outputList() const;
    ThumbnailCache& thumbnails() const;
    // What the image providers read, from any thread.
    std::shared_ptr<PageImages> images() const;
    PlatformServices& platform() const;

    // For the rooms: the worker their long jobs run on, one at a time, and the fields they hold
    // while one runs.
    JobRunner& jobs() const;
    void setBusy(bool busy);
    void setStatus(const QString& status);

  signals:
    void stageChanged();
    void busyChanged();
    void statusChanged();
    void errorChanged();
    void hasErrorChanged();
    void vehicleChanged();
    void vehicleNoteChanged();

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace folvan
