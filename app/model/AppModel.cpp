/*
 * Holds the state the whole window shares and wires the rooms together; they reach each other and
 * the worker through its accessors. The setters for stage, busy, status and error return early on
 * an equal value, so a signal means a real change. The common name is not stored here: it is read
 * from the page list, written through the review's history, and its change signal is relayed from
 * the page list.
 */
#include "model/AppModel.h"

#include "model/JobRunner.h"
#include "model/PageImages.h"
#include "model/ThumbnailCache.h"

namespace folvan {

struct AppModel::Private {
    PlatformServices* platform;
    Stage stage = Stage::Home;
    bool busy = false;
    QString status;
    QString error;
    Naming::VehicleProposal proposal;
    PageListModel* pageList;
    std::shared_ptr<PageImages> images = std::make_shared<PageImages>();
    // Built from images and pageList, so both must stay declared above it: members are initialised
    // in declaration order, whatever the initialiser list says.
    ThumbnailCache* thumbnails;
    ScanOpener* opener = nullptr;
    ReviewSession* review = nullptr;
    OutputSession* output = nullptr;
    Inbox* inbox = nullptr;
    // Last, so that it waits for a running job before the rest goes.
    JobRunner jobs;

    Private(AppModel* model, PlatformServices* services)
        : platform(services), pageList(new PageListModel(model)),
          thumbnails(new ThumbnailCache(images, pageList, model)), jobs(model) {}
};

AppModel::AppModel(PlatformServices* platform, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, platform)) {
    connect(d->pageList, &PageListModel::vehicleChanged, this, &AppModel::vehicleChanged);
    // The note depends on the current name, so a change of name must make QML read it again.
    connect(this, &AppModel::vehicleChanged, this, &AppModel::vehicleNoteChanged);
    d->review = new ReviewSession(*this);
    d->output = new OutputSession(*this);
    d->opener = new ScanOpener(*this);
    // Comes after the opener and the output, because its constructor connects to signals of both
    // through this model.
    d->inbox = new Inbox(*this);
}

AppModel::~AppModel() {
    // The program ends without waiting for the rest of a reading or a generation.
    d->opener->m_stop.request_stop();
    // Both stop requests come before the reset, which blocks on the running job: made afterwards,
    // they would find it already finished.
    d->output->m_stop.request_stop();
    d.reset(); // waits for a running job; the rooms go after it
}

AppModel::Stage AppModel::stage() const {
    return d->stage;
}

void AppModel::setStage(Stage stage) {
    if (stage == d->stage)
        return;
    d->stage = stage;
    emit stageChanged();
}

bool AppModel::busy() const {
    return d->busy;
}

void AppModel::setBusy(bool busy) {
    if (busy == d->busy)
        return;
    d->busy = busy;
    emit busyChanged();
}

QString AppModel::status() const {
    return d->status;
}

void AppModel::setStatus(const QString& status) {
    if (status == d->status)
        return;
    d->status = status;
    emit statusChanged();
}

QString AppModel::error() const {
    return d->error;
}

bool AppModel::hasError() const {
    return !d->error.isEmpty();
}

void AppModel::setError(const QString& error) {
    if (error == d->error)
        return;
    // Taken before the assignment: replacing one message with another changes error but not
    // hasError, so only the first signal is emitted.
    const bool had = hasError();
    d->error = error;
    emit errorChanged();
    if (hasError() != had)
        emit hasErrorChanged();
}

QString AppModel::vehicle() const {
    return d->pageList->vehicle();
}

void AppModel::setVehicle(const QString& vehicle) {
    // Hands the old and the new name to the history instead of setting a field; vehicleChanged
    // follows from the page list's own signal.
    d->review->history()->vehicleEdited(this->vehicle(), vehicle);
}

QString AppModel::vehicleProblem() const {
    return Naming::problem(vehicle());
}

QString AppModel::vehicleNote() const {
    const QString name = vehicle();
    if (d->proposal.fromPages && name == d->proposal.name)
        return QStringLiteral("Nom lu dans les pages du scan : vérifiez-le.");
    // Case is ignored: with AB123CD read from the pages, a name containing "ab123cd" already
    // carries the plate and gives no note.
    if (!d->proposal.readPlate.isEmpty() && !name.contains(d->proposal.readPlate, Qt::CaseInsensitive))
        return QStringLiteral("Les pages portent l’immatriculation %1, pas celle du nom du fichier.")
            .arg(d->proposal.readPlate);
    return {};
}

void AppModel::setVehicleProposal(const Naming::VehicleProposal& proposal) {
    d->proposal = proposal;
    emit vehicleNoteChanged();
}

ScanOpener* AppModel::opener() const {
    return d->opener;
}
ReviewSession* AppModel::review() const {
    return d->review;
}
OutputSession* AppModel::output() const {
    return d->output;
}

Inbox* AppModel::inbox() const {
    return d->inbox;
}
PageListModel* AppModel::pageList() const {
    return d->pageList;
}
OutputListModel* AppModel::outputList() const {
    return d->output->list();
}
ThumbnailCache& AppModel::thumbnails() const {
    return *d->thumbnails;
}
std::shared_ptr<PageImages> AppModel::images() const {
    return d->images;
}
PlatformServices& AppModel::platform() const {
    return *d->platform;
}
JobRunner& AppModel::jobs() const {
    return d->jobs;
}

} // namespace folvan
