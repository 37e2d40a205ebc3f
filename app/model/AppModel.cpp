#include "model/AppModel.h"

#include "model/GenerationJob.h"
#include "model/JobRunner.h"
#include "model/PageImages.h"
#include "model/Preferences.h"
#include "model/ReadingJob.h"
#include "model/ReadingPace.h"
#include "model/ReviewHistory.h"
#include "model/ReviewSummary.h"
#include "model/RunFolder.h"
#include "model/SetSaving.h"
#include "model/TextReading.h"
#include "model/TitleJob.h"
#include "platform/FileLocation.h"
#include "platform/PlatformServices.h"

#include <FolvanCore/CorrectionLog.h>
#include <FolvanCore/DocumentType.h>
#include <FolvanCore/Naming.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <stop_token>
#include <utility>

namespace folvan {

namespace {

QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

struct AppModel::Private : ReviewTarget {
    // The derived properties as last signalled.
    struct Derived {
        QVariantMap current;
        bool hasCurrent = false;
        QStringList documentNames;
        QStringList ownDocumentNames;
        QString summary;
        int documentCount = 0;
        bool canGenerate = false;
        QString sourceName;
    };

    AppModel* q;
    PlatformServices* platform;
    Stage stage = Stage::Home;
    double progress = 0;
    QString progressText;
    QString timeLeft;
    ReadingPace pace;
    bool busy = false;
    QString status;
    QString error;
    QString vehicle;
    QString version = QStringLiteral("?");
    std::optional<int> selection;
    QHash<int, QImage> thumbs;
    std::vector<OutputPdf> outputs;
    std::shared_ptr<Dossier> dossier;
    // The stop of the running reading, and the stage it started from; the running generation's.
    std::stop_source readingStop;
    std::stop_source generationStop;
    Stage readingFrom = Stage::Home;
    // PDFs written since the last save into a folder; the scan waiting for the user's answer.
    bool outputsUnsaved = false;
    std::optional<QString> waitingOpen;
    // Where the panels open: the folder of the last scan given to open(), the last folder saved to.
    QString scanFolder;
    QString saveFolder;
    // The run's folder and its lock, which the next start reads should this run be killed.
    RunFolder run{QDir::tempPath()};
    const QString session = run.path();
    PageListModel* pageList;
    OutputListModel* outputList;
    std::shared_ptr<PageImages> images = std::make_shared<PageImages>();
    // The review's edits, for undo and redo.
    ReviewHistory* history;
    Derived derived;
    bool searchableText = Preferences::searchableText();
    TextReading reading;
    // The thumbnails being drawn again, by page index: the latest request of a page wins.
    QHash<int, int> thumbRequests;
    int lastThumbRequest = 0;
    // Last, so they wait for a running job before the rest goes.
    JobRunner thumbJobs;
    JobRunner jobs;

    Private(AppModel* model, PlatformServices* services)
        : q(model), platform(services), pageList(new PageListModel(model)),
          outputList(new OutputListModel(model)), history(new ReviewHistory(*this, model)), thumbJobs(model),
          jobs(model) {}

    // A page as it stands, with its thumbnail.
    PageSnapshot snapshot(const PageState& page) const { return {page, thumbs.value(page.index)}; }

    // Pages no longer in the list are skipped; the list signals only the rows and roles that change.
    void restorePages(const std::vector<PageSnapshot>& snapshots, bool show) override {
        QHash<int, const PageSnapshot*> byIndex;
        std::vector<int> indexes;
        for (const PageSnapshot& snapshot : snapshots) {
            byIndex.insert(snapshot.page.index, &snapshot);
            indexes.push_back(snapshot.page.index);
        }
        pageList->edit(indexes, [&](PageState& p) { p = byIndex.value(p.index)->page; });
        bool thumbsRestored = false;
        for (const PageSnapshot& snapshot : snapshots) {
            if (!pageList->page(snapshot.page.index))
                continue;
            // A snapshot without a thumbnail was taken before its page's was drawn (or it has none):
            // it is drawn again for the page as restored.
            if (snapshot.thumb.isNull())
                drawThumb(snapshot.page);
            else
                thumbRequests.remove(snapshot.page.index);
            const QImage current = thumbs.value(snapshot.page.index);
            if (current.isNull() == snapshot.thumb.isNull() && current == snapshot.thumb)
                continue;
            putThumb(snapshot.page.index, snapshot.thumb);
            thumbsRestored = true;
        }
        if (thumbsRestored) {
            for (const PageSnapshot& snapshot : snapshots)
                emit q->thumbsChanged(snapshot.page.index);
            refreshDerived();
        }
        // The page the edit was made on becomes the current page again, so the user sees it.
        if (show && !snapshots.empty() && pageList->page(snapshots.front().page.index))
            q->setSelection(snapshots.front().page.index);
    }

    void restoreVehicle(const QString& value) override {
        if (!assign(vehicle, value, &AppModel::vehicleChanged))
            return;
        pageList->setVehicle(value);
        refreshDerived();
    }

    template <typename T, typename Signal> bool assign(T& field, const T& value, Signal signal) {
        if (field == value)
            return false;
        field = value;
        emit(q->*signal)();
        return true;
    }

    void setBusy(bool value) {
        history->setLocked(value);
        if (assign(busy, value, &AppModel::busyChanged))
            refreshDerived();
    }
    void setStatus(const QString& value) { assign(status, value, &AppModel::statusChanged); }
    void setProgress(double value) { assign(progress, value, &AppModel::progressChanged); }
    void setProgressText(const QString& value) {
        assign(progressText, value, &AppModel::progressTextChanged);
    }
    void setTimeLeft(const QString& value) { assign(timeLeft, value, &AppModel::timeLeftChanged); }
    void setOutputs(std::vector<OutputPdf> value) {
        if (value == outputs)
            return;
        outputs = std::move(value);
        outputList->setOutputs(outputs);
        emit q->outputsChanged();
    }

    Derived computeDerived() const {
        return {q->currentMap(), q->hasCurrent(),    q->documentNames(), q->ownDocumentNames(),
                q->summary(),    q->documentCount(), q->canGenerate(),   q->sourceName()};
    }

    // After any input of a derived property changed: signals the ones whose values did.
    void refreshDerived() {
        Derived next = computeDerived();
        assign(derived.current, next.current, &AppModel::currentChanged);
        assign(derived.hasCurrent, next.hasCurrent, &AppModel::hasCurrentChanged);
        assign(derived.documentNames, next.documentNames, &AppModel::documentNamesChanged);
        assign(derived.ownDocumentNames, next.ownDocumentNames, &AppModel::ownDocumentNamesChanged);
        assign(derived.summary, next.summary, &AppModel::summaryChanged);
        assign(derived.documentCount, next.documentCount, &AppModel::documentCountChanged);
        assign(derived.canGenerate, next.canGenerate, &AppModel::canGenerateChanged);
        assign(derived.sourceName, next.sourceName, &AppModel::sourceNameChanged);
    }

    // Keeps the page's thumbnail (a null image: none) where the provider finds it, then gives it a
    // new address in the list.
    void putThumb(int index, const QImage& image) {
        if (image.isNull())
            thumbs.remove(index);
        else
            thumbs.insert(index, image);
        images->setThumbs(thumbs);
        pageList->setThumbnail(index, !image.isNull());
    }

    // Draws the page's thumbnail on a worker; the list shows none meanwhile. The image is kept only
    // if no later request for the page, or new scan, came before it.
    void drawThumb(const PageState& page) {
        const int request = ++lastThumbRequest;
        thumbRequests.insert(page.index, request);
        thumbJobs.run(
            [dossier = dossier, page] { return dossier ? dossier->image(page, thumbnailEdge) : QImage(); },
            [model = q, index = page.index, request](const QImage& image) {
                Private& d = *model->d;
                if (d.thumbRequests.value(index) != request)
                    return;
                d.thumbRequests.remove(index);
                d.putThumb(index, image);
                emit model->thumbsChanged(index);
                d.refreshDerived();
            });
    }

    void startTitleJob(const PageState& page);
    // Reads the scan at a location (FileLocation): the review stays until it has been read.
    void read(const QString& location);
};

AppModel::AppModel(PlatformServices* platform, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, platform)) {
    connect(d->pageList, &PageListModel::pagesEdited, this, [this] {
        d->images->setPages(d->pageList->pages());
        d->reading.update(d->pageList->pages());
        emit pagesChanged();
        d->refreshDerived();
    });
    d->derived = d->computeDerived();
}

AppModel::~AppModel() {
    // The program ends without waiting for the rest of a reading or a generation.
    d->readingStop.request_stop();
    d->generationStop.request_stop();
    const QString session = d->session;
    d.reset(); // waits for a running job
    QDir(session).removeRecursively();
}

void AppModel::setVersion(const QString& version) {
    d->version = version.isEmpty() ? QStringLiteral("?") : version;
}

AppModel::Stage AppModel::stage() const {
    return d->stage;
}
void AppModel::setStage(Stage stage) {
    d->assign(d->stage, stage, &AppModel::stageChanged);
}
double AppModel::progress() const {
    return d->progress;
}
QString AppModel::progressText() const {
    return d->progressText;
}
QString AppModel::timeLeft() const {
    return d->timeLeft;
}
bool AppModel::busy() const {
    return d->busy;
}
QString AppModel::status() const {
    return d->status;
}
QString AppModel::error() const {
    return d->error;
}
bool AppModel::hasError() const {
    return !d->error.isEmpty();
}
void AppModel::setError(const QString& error) {
    const bool had = hasError();
    if (d->assign(d->error, error, &AppModel::errorChanged) && hasError() != had)
        emit hasErrorChanged();
}
QString AppModel::vehicle() const {
    return d->vehicle;
}

void AppModel::setVehicle(const QString& vehicle) {
    d->history->vehicleEdited(d->vehicle, vehicle);
}

int AppModel::selection() const {
    return d->selection.value_or(-1);
}

void AppModel::setSelection(int index) {
    const std::optional<int> value = index < 0 ? std::nullopt : std::optional<int>(index);
    if (d->assign(d->selection, value, &AppModel::selectionChanged))
        d->refreshDerived();
    if (value)
        d->reading.select(*value);
}

const TextReading& AppModel::textReading() const {
    return d->reading;
}

bool AppModel::searchableText() const {
    return d->searchableText;
}

void AppModel::setSearchableText(bool on) {
    if (on == d->searchableText)
        return;
    d->searchableText = on;
    if (on && d->dossier)
        d->reading.start(TextReading::readerOf(d->dossier), d->pageList->pages());
    else if (!on)
        d->reading.stop();
}

const std::vector<PageState>& AppModel::pages() const {
    return d->pageList->pages();
}
const QHash<int, QImage>& AppModel::thumbs() const {
    return d->thumbs;
}

bool AppModel::drawingThumbnails() const {
    return !d->thumbRequests.isEmpty();
}
const std::vector<OutputPdf>& AppModel::outputs() const {
    return d->outputs;
}
std::shared_ptr<Dossier> AppModel::dossier() const {
    return d->dossier;
}
QString AppModel::session() const {
    return d->session;
}
PageListModel* AppModel::pageList() const {
    return d->pageList;
}
OutputListModel* AppModel::outputList() const {
    return d->outputList;
}
ReviewHistory* AppModel::history() const {
    return d->history;
}
std::shared_ptr<const PageImages> AppModel::images() const {
    return d->images;
}

std::optional<PageState> AppModel::current() const {
    if (!d->selection)
        return std::nullopt;
    const PageState* page = d->pageList->page(*d->selection);
    return page ? std::optional<PageState>(*page) : std::nullopt;
}

QVariantMap AppModel::currentMap() const {
    const std::optional<PageState> page = current();
    if (!page)
        return {};
    QVariantMap map = d->pageList->mapOf(page->index);
    map.insert(QStringLiteral("destination"), ReviewSummary::destination(*page, fileName(*page)));
    map.insert(QStringLiteral("menuLabel"), ReviewSummary::menuLabel(*page));
    return map;
}

bool AppModel::hasCurrent() const {
    return current().has_value();
}
QStringList AppModel::documentNames() const {
    return ReviewSummary::documentNames(pages());
}
QStringList AppModel::documentTypes() {
    return DocumentType::all();
}
QStringList AppModel::ownDocumentNames() const {
    return documentNames().mid(documentTypes().size());
}
QString AppModel::summary() const {
    return ReviewSummary::summary(pages(), d->vehicle);
}
int AppModel::documentCount() const {
    return ReviewSummary::documentCount(pages());
}
bool AppModel::canGenerate() const {
    return !d->busy && ReviewSummary::readyToGenerate(pages(), d->vehicle);
}
QString AppModel::sourceName() const {
    return d->dossier ? QFileInfo(d->dossier->url()).fileName() : QString();
}

QString AppModel::openQuestion() const {
    if (!d->waitingOpen)
        return {};
    return QStringLiteral("Les corrections de « %1 » seront perdues.").arg(sourceName());
}

bool AppModel::unsavedWork() const {
    return !d->history->isClean() || (!d->outputs.empty() && d->outputsUnsaved);
}

QString AppModel::fileNameFor(int index) const {
    const PageState* page = d->pageList->page(index);
    return page ? fileName(*page) : QString();
}

QString AppModel::fileName(const PageState& page) const {
    return d->pageList->fileName(page);
}

bool AppModel::sameDocument(const QString& name, const QString& other) {
    return !name.isEmpty() && !other.isEmpty() && Naming::documentKey(name) == Naming::documentKey(other);
}

void AppModel::choose() {
    if (d->busy)
        return;
    const QString path = d->platform->choosePdf(d->scanFolder);
    if (!path.isEmpty())
        open(path);
}

void AppModel::open(const QString& location) {
    if (d->busy)
        return;
    if (unsavedWork()) {
        const bool asked = d->waitingOpen.has_value();
        d->waitingOpen = location; // the latest scan given waits
        if (!asked)
            emit openQuestionChanged();
        return;
    }
    d->read(location);
}

void AppModel::answerOpen(bool confirmed) {
    const std::optional<QString> location = std::exchange(d->waitingOpen, std::nullopt);
    if (!location)
        return;
    emit openQuestionChanged();
    if (confirmed && !d->busy)
        d->read(*location);
}

void AppModel::Private::read(const QString& location) {
    AppModel* model = q;
    const NativePath file{FileLocation::toNative(location)};
    const QString path = QFile::decodeName(file.bytes); // for showing and naming
    scanFolder = QFileInfo(path).absolutePath();
    const Stage previous = stage;
    readingFrom = previous == Stage::Reading ? Stage::Home : previous;
    readingStop = std::stop_source();
    const std::stop_token stop = readingStop.get_token();
    setBusy(true);
    reading.setPaused(true); // the scan has every core
    model->setStage(Stage::Reading);
    setProgress(0);
    setProgressText(QFileInfo(path).fileName());
    pace = ReadingPace();
    setTimeLeft(QString());

    // Progress reports are posted to the main thread; the scan never waits for them. Each carries
    // the moment its page began, for the pace.
    QElapsedTimer clock;
    clock.start();
    auto progress = [model, clock, stop](int done, int total) {
        const qint64 msecs = clock.elapsed();
        QMetaObject::invokeMethod(
            model,
            [model, done, total, msecs, stop]() {
                if (stop.stop_requested())
                    return;
                model->d->setTimeLeft(model->d->pace.pageBegins(done, total, msecs));
                model->d->setProgress(static_cast<double>(done - 1) / total);
                model->d->setProgressText(
                    QStringLiteral("Analyse de la page %1 sur %2").arg(done).arg(total));
            },
            Qt::QueuedConnection);
    };
    jobs.run(ReadingJob{file, progress, stop}, [model, path, stop](const ReadingJob::Outcome& outcome) {
        if (stop.stop_requested())
            return; // cancelled: the model went back at once
        if (outcome.failure) {
            model->d->reading.setPaused(false);
            model->d->setBusy(false);
            model->setStage(model->d->readingFrom);
            model->setError(*outcome.failure);
            return;
        }
        model->applyScan(outcome.dossier, outcome.pages, outcome.thumbs, Naming::vehicleFromFile(path));
    });
}

void AppModel::cancelReading() {
    if (d->stage != Stage::Reading)
        return;
    d->readingStop.request_stop();
    d->reading.setPaused(false);
    d->setBusy(false);
    setStage(d->readingFrom);
}

void AppModel::applyScan(std::shared_ptr<Dossier> dossier, std::vector<PageState> pages,
                         QHash<int, QImage> thumbs, const QString& vehicle) {
    d->dossier = std::move(dossier);
    d->images->setDossier(d->dossier);
    d->thumbRequests.clear();
    d->thumbs = std::move(thumbs);
    d->images->setThumbs(d->thumbs);
    QSet<int> thumbnailed;
    for (auto it = d->thumbs.cbegin(); it != d->thumbs.cend(); ++it)
        thumbnailed.insert(it.key());
    d->pageList->reset(std::move(pages), thumbnailed);
    emit thumbsChanged(-1);
    d->restoreVehicle(vehicle);
    d->history->clear();
    const std::vector<PageState>& records = d->pageList->pages();
    if (d->searchableText && d->dossier)
        d->reading.start(TextReading::readerOf(d->dossier), records);
    else
        d->reading.stop();
    d->reading.setPaused(false);
    setSelection(records.empty() ? -1 : records.front().index);
    d->setOutputs({});
    d->outputsUnsaved = false;
    d->setStatus(QString()); // what the last review said is not about this scan
    d->setBusy(false);
    setStage(Stage::Review);
    d->refreshDerived();
}

void AppModel::update(int index, const std::function<void(PageState&)>& change) {
    d->pageList->edit(index, change);
}

void AppModel::rotate(int degrees) {
    const std::optional<PageState> page = current();
    if (d->busy || !page || !d->dossier)
        return;
    PageState turned = *page;
    const int rotation = (turned.rotation % 360 + degrees % 360) % 360;
    turned.rotation = rotation < 0 ? rotation + 360 : rotation;
    // Its thumbnail is drawn on a worker.
    d->history->turned(d->snapshot(*page), {turned, QImage()});
    if (turned.excluded || !turned.type.isEmpty())
        return;
    d->setBusy(true);
    d->setStatus(QStringLiteral("Lecture du titre…"));
    d->startTitleJob(turned);
}

void AppModel::Private::startTitleJob(const PageState& page) {
    jobs.run(TitleJob{dossier, page}, [model = q, index = page.index](const QString& title) {
        Private& d = *model->d;
        const PageState* page = d.pageList->page(index);
        if (!title.isEmpty() && page && page->type.isEmpty()) {
            QStringList existing;
            for (const PageState& other : d.pageList->pages()) {
                if (other.index != index)
                    existing.append(other.type);
            }
            PageState named = *page;
            named.type = Naming::next(title, existing);
            named.recto = title == DocumentType::carteGrise;
            d.history->titled(d.snapshot(*page), d.snapshot(named));
        }
        d.setStatus(QString());
        d.setBusy(false);
    });
}

void AppModel::setType(const QString& name, bool renameGroup) {
    const std::optional<PageState> page = current();
    if (!page)
        return;
    std::vector<int> renamed;
    if (renameGroup && !page->type.isEmpty()) {
        const QString key = Naming::documentKey(page->type);
        for (const PageState& other : d->pageList->pages()) {
            if (Naming::documentKey(other.type) == key)
                renamed.push_back(other.index);
        }
    } else {
        renamed.push_back(page->index);
    }
    std::vector<PageSnapshot> before;
    std::vector<PageSnapshot> after;
    for (int index : renamed) {
        const PageState& old = *d->pageList->page(index);
        if (old.type == name)
            continue;
        PageState renamedPage = old;
        renamedPage.type = name;
        // A front side is one of its document: under another document it is a page like any.
        if (!sameDocument(old.type, name))
            renamedPage.recto = false;
        before.push_back(d->snapshot(old));
        after.push_back(d->snapshot(renamedPage));
    }
    d->history->typed(before, after);
}

void AppModel::toggleExcluded() {
    const std::optional<PageState> page = current();
    if (!page)
        return;
    PageState toggled = *page;
    toggled.excluded = !toggled.excluded;
    d->history->excluded(d->snapshot(*page), d->snapshot(toggled));
}

void AppModel::generate() {
    if (!canGenerate() || !d->dossier)
        return;
    d->generationStop = std::stop_source();
    GenerationJob job{d->dossier,
                      d->pageList->pages(),
                      Naming::trimmed(d->vehicle),
                      d->session + QLatin1Char('/') + newUuid(),
                      d->version,
                      CorrectionLog::defaultFolder(),
                      d->searchableText ? d->reading.text() : SearchableText{false, {}},
                      d->generationStop.get_token()};
    // Writing reads what is still missing itself.
    d->reading.setPaused(true);
    d->setBusy(true);
    d->setStatus(QStringLiteral("Création des PDF…"));
    d->jobs.run(std::move(job), [model = this](const GenerationJob::Outcome& outcome) {
        Private& d = *model->d;
        if (outcome.failure) {
            model->setError(*outcome.failure);
        } else {
            d.setOutputs(outcome.outputs);
            d.outputsUnsaved = true;
            model->setStage(Stage::Result);
        }
        d.setStatus(QString());
        d.setBusy(false);
        d.reading.setPaused(false);
    });
}

void AppModel::saveAll() {
    if (d->busy)
        return;
    const QString folder = d->platform->chooseFolder(QStringLiteral("Choisissez le dossier pour vos PDF."),
                                                     QStringLiteral("Enregistrer ici"), d->saveFolder);
    if (folder.isEmpty())
        return;
    d->saveFolder = folder;
    const QString status = d->status;
    d->setBusy(true);
    d->setStatus(QStringLiteral("Enregistrement des PDF…"));
    d->jobs.run([outputs = d->outputs, folder] { return SetSaving::save(outputs, folder); },
                [model = this, folder, status](const SetSaving::Outcome& outcome) {
                    Private& d = *model->d;
                    // The list shows the names the files were written with, repeat numbers included.
                    d.outputList->setSaved(outcome.written);
                    d.setBusy(false);
                    if (outcome.failure) {
                        d.setStatus(status);
                        model->setError(*outcome.failure);
                    } else {
                        d.setStatus(SetSaving::savedText(outcome.copied, folder));
                        // The saved files hold every edit made so far.
                        d.outputsUnsaved = false;
                        d.history->setClean();
                    }
                });
}

void AppModel::revealAll() {
    QStringList paths;
    for (const QString& path : d->outputList->paths())
        paths.append(path);
    if (!d->platform->reveal(paths))
        setError(QStringLiteral("Aucun gestionnaire de fichiers n’a répondu. Enregistrez les PDF avec "
                                "« Enregistrer dans un dossier… »."));
}

} // namespace folvan
