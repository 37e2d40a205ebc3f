#include "model/AppModel.h"

#include "model/ExclusiveCopy.h"
#include "model/JobFailure.h"
#include "model/PageImages.h"
#include "platform/PlatformServices.h"

#include <FolvanCore/Analyzer.h>
#include <FolvanCore/CorrectionLog.h>
#include <FolvanCore/DocumentType.h>
#include <FolvanCore/FileWriteError.h>
#include <FolvanCore/Naming.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <utility>

namespace folvan {

namespace {

constexpr double thumbnailEdge = 240;

QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Drops and the desktop may hand "file:" URLs; everything else is taken as a local path.
QString localPath(const QString& location) {
    if (location.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return QUrl(location).toLocalFile();
    return location;
}

bool sameIgnoringCase(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct ScanOutcome {
    std::shared_ptr<Dossier> dossier;
    std::vector<PageState> pages;
    QHash<int, QImage> thumbs;
    std::optional<QString> failure;
};

struct GenerateOutcome {
    std::vector<OutputPdf> outputs;
    std::optional<QString> failure;
};

} // namespace

struct AppModel::Private {
    AppModel* q;
    PlatformServices* platform;
    Stage stage = Stage::Home;
    double progress = 0;
    QString progressText;
    bool busy = false;
    QString status;
    QString error;
    QString vehicle;
    QString version = QStringLiteral("?");
    std::optional<int> selection;
    std::vector<PageState> pages;
    QHash<int, QImage> thumbs;
    std::vector<OutputPdf> outputs;
    std::shared_ptr<Dossier> dossier;
    const QString session = QDir::tempPath() + QStringLiteral("/Folvan-") + newUuid();
    PageListModel* pageList;
    OutputListModel* outputList;
    std::shared_ptr<PageImages> images = std::make_shared<PageImages>();
    // Revisions in image ids: a page's record and its thumbnail each get a new number when they
    // change, never reused within the run.
    QHash<int, int> pageRevision;
    QHash<int, int> thumbRevision;
    int lastRevision = 0;
    // Jobs run here; the model waits for it before it goes, so no job outlives the model.
    QThreadPool pool;

    Private(AppModel* model, PlatformServices* services)
        : q(model), platform(services), pageList(new PageListModel(model)),
          outputList(new OutputListModel(model)) {}

    // Runs work() on the pool and then apply(outcome) on the main thread, unless the model is gone.
    template <typename Work, typename Apply> void run(Work work, Apply apply) {
        pool.start([model = q, work = std::move(work), apply = std::move(apply)]() {
            auto outcome = work();
            QMetaObject::invokeMethod(
                model, [apply, outcome]() { apply(outcome); }, Qt::QueuedConnection);
        });
    }

    template <typename T, typename Signal> void assign(T& field, const T& value, Signal signal) {
        if (field == value)
            return;
        field = value;
        emit(q->*signal)();
    }

    void setBusy(bool value) {
        if (busy == value)
            return;
        busy = value;
        emit q->busyChanged();
        emit q->derivedChanged();
    }
    void setStatus(const QString& value) { assign(status, value, &AppModel::statusChanged); }
    void setProgress(double value) { assign(progress, value, &AppModel::progressChanged); }
    void setProgressText(const QString& value) {
        assign(progressText, value, &AppModel::progressTextChanged);
    }

    std::vector<PageState>::iterator find(int index) {
        return std::find_if(pages.begin(), pages.end(),
                            [&](const PageState& page) { return page.index == index; });
    }

    void refreshRows() {
        std::vector<PageRow> rows;
        rows.reserve(pages.size());
        for (const PageState& page : pages) {
            rows.push_back({page, q->fileName(page), thumbRevision.value(page.index, -1),
                            pageRevision.value(page.index, 0)});
        }
        pageList->setRows(std::move(rows));
    }

    // After pages changed: the providers' copy, the list rows, the signals.
    void pagesEdited() {
        images->setPages(pages);
        refreshRows();
        emit q->pagesChanged();
        emit q->derivedChanged();
    }

    bool edit(int index, const std::function<void(PageState&)>& change) {
        const auto page = find(index);
        if (page == pages.end())
            return false;
        const PageState before = *page;
        change(*page);
        if (*page == before)
            return false;
        pageRevision[index] = ++lastRevision;
        return true;
    }

    void setThumb(int index, const QImage& image) {
        if (image.isNull())
            thumbs.remove(index);
        else
            thumbs.insert(index, image);
        thumbRevision[index] = image.isNull() ? -1 : ++lastRevision;
        images->setThumbs(thumbs);
        refreshRows();
        emit q->thumbsChanged(index);
        emit q->derivedChanged();
    }

    void startTitleJob(const PageState& page);
};

AppModel::AppModel(PlatformServices* platform, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, platform)) {
    d->pool.setMaxThreadCount(1);
}

AppModel::~AppModel() {
    d->pool.waitForDone();
    QDir(d->session).removeRecursively();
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
    d->assign(d->error, error, &AppModel::errorChanged);
}
QString AppModel::vehicle() const {
    return d->vehicle;
}

void AppModel::setVehicle(const QString& vehicle) {
    if (d->vehicle == vehicle)
        return;
    d->vehicle = vehicle;
    emit vehicleChanged();
    d->refreshRows();
    emit derivedChanged();
}

int AppModel::selection() const {
    return d->selection.value_or(-1);
}

void AppModel::setSelection(int index) {
    const std::optional<int> value = index < 0 ? std::nullopt : std::optional<int>(index);
    if (d->selection == value)
        return;
    d->selection = value;
    emit selectionChanged();
    emit derivedChanged();
}

const std::vector<PageState>& AppModel::pages() const {
    return d->pages;
}
const QHash<int, QImage>& AppModel::thumbs() const {
    return d->thumbs;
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
std::shared_ptr<const PageImages> AppModel::images() const {
    return d->images;
}

std::optional<PageState> AppModel::current() const {
    if (!d->selection)
        return std::nullopt;
    const auto page = d->find(*d->selection);
    if (page == d->pages.end())
        return std::nullopt;
    return *page;
}

QVariantMap AppModel::currentMap() const {
    const std::optional<PageState> page = current();
    if (!page)
        return {};
    const PageRow row{*page, fileName(*page), d->thumbRevision.value(page->index, -1),
                      d->pageRevision.value(page->index, 0)};
    QVariantMap map = PageListModel::map(row);
    if (page->excluded)
        map.insert(QStringLiteral("destination"), QStringLiteral("Cette page sera écartée à l’export."));
    else if (page->type.isEmpty())
        map.insert(QStringLiteral("destination"),
                   QStringLiteral("Choisissez le PDF de destination ci-dessous."));
    else
        map.insert(QStringLiteral("destination"), row.fileName);
    map.insert(QStringLiteral("menuLabel"),
               page->type.isEmpty() ? QStringLiteral("Choisir un document…") : page->type);
    return map;
}

bool AppModel::hasCurrent() const {
    return current().has_value();
}

QStringList AppModel::documentNames() const {
    QStringList names = DocumentType::all();
    for (const PageState& page : d->pages) {
        if (!page.type.isEmpty() && !names.contains(page.type, Qt::CaseInsensitive))
            names.append(page.type);
    }
    return names;
}

QString AppModel::summary() const {
    if (!Naming::valid(d->vehicle))
        return QStringLiteral("Vérifiez le nom commun des fichiers.");
    const auto kept =
        std::count_if(d->pages.begin(), d->pages.end(), [](const PageState& p) { return !p.excluded; });
    if (kept == 0)
        return QStringLiteral("Rétablissez au moins une page.");
    const auto unclassified = std::count_if(
        d->pages.begin(), d->pages.end(), [](const PageState& p) { return !p.excluded && p.type.isEmpty(); });
    if (unclassified == 1)
        return QStringLiteral("1 page à classer");
    if (unclassified >= 2)
        return QStringLiteral("%1 pages à classer").arg(unclassified);
    const auto excluded = static_cast<qsizetype>(d->pages.size()) - kept;
    const QString plural = kept >= 2 ? QStringLiteral("s") : QString();
    return QStringLiteral("%1 page%2 conservée%2   ·   %3 écartée%4")
        .arg(QString::number(kept), plural, QString::number(excluded),
             excluded >= 2 ? QStringLiteral("s") : QString());
}

int AppModel::documentCount() const {
    QSet<QString> types;
    for (const PageState& page : d->pages) {
        if (!page.excluded && !page.type.isEmpty())
            types.insert(page.type.toLower());
    }
    return static_cast<int>(types.size());
}

bool AppModel::canGenerate() const {
    if (d->busy || !Naming::valid(d->vehicle))
        return false;
    bool anyKept = false;
    for (const PageState& page : d->pages) {
        if (page.excluded)
            continue;
        if (page.type.isEmpty())
            return false;
        anyKept = true;
    }
    return anyKept;
}

QString AppModel::sourceName() const {
    return d->dossier ? QFileInfo(d->dossier->url()).fileName() : QString();
}

QString AppModel::fileNameFor(int index) const {
    const auto page = d->find(index);
    return page == d->pages.end() ? QString() : fileName(*page);
}

QString AppModel::fileName(const PageState& page) const {
    return Naming::fileName(d->vehicle, page.type);
}

void AppModel::choose() {
    if (d->busy)
        return;
    const QString path = d->platform->choosePdf();
    if (!path.isEmpty())
        open(path);
}

void AppModel::open(const QString& location) {
    if (d->busy)
        return;
    const QString path = localPath(location);
    const Stage previous = d->stage;
    d->setBusy(true);
    setStage(Stage::Reading);
    d->setProgress(0);
    d->setProgressText(QFileInfo(path).fileName());

    // Progress reports are posted to the main thread; the scan never waits for them.
    auto progress = [model = this](int done, int total) {
        QMetaObject::invokeMethod(
            model,
            [model, done, total]() {
                model->d->setProgress(static_cast<double>(done - 1) / total);
                model->d->setProgressText(
                    QStringLiteral("Analyse de la page %1 sur %2").arg(done).arg(total));
            },
            Qt::QueuedConnection);
    };
    d->run(
        [path, progress]() {
            ScanOutcome outcome;
            try {
                auto dossier = std::make_shared<Dossier>(path);
                Analyzer::checkEngine();
                outcome.pages = dossier->scan(progress);
                for (const PageState& page : outcome.pages) {
                    const QImage thumb = dossier->image(page, thumbnailEdge);
                    if (!thumb.isNull())
                        outcome.thumbs.insert(page.index, thumb);
                }
                outcome.dossier = std::move(dossier);
            } catch (...) {
                outcome.failure = jobFailureMessage(std::current_exception());
            }
            return outcome;
        },
        [model = this, path, previous](const ScanOutcome& outcome) {
            if (outcome.failure) {
                model->d->setBusy(false);
                model->setStage(previous == Stage::Reading ? Stage::Home : previous);
                model->setError(*outcome.failure);
                return;
            }
            model->applyScan(outcome.dossier, outcome.pages, outcome.thumbs, Naming::vehicleFromFile(path));
        });
}

void AppModel::applyScan(std::shared_ptr<Dossier> dossier, std::vector<PageState> pages,
                         QHash<int, QImage> thumbs, const QString& vehicle) {
    d->dossier = std::move(dossier);
    d->images->setDossier(d->dossier);
    d->pages = std::move(pages);
    d->thumbs = std::move(thumbs);
    d->images->setThumbs(d->thumbs);
    d->pageRevision.clear();
    d->thumbRevision.clear();
    for (const PageState& page : d->pages) {
        d->pageRevision.insert(page.index, ++d->lastRevision);
        if (d->thumbs.contains(page.index))
            d->thumbRevision.insert(page.index, ++d->lastRevision);
    }
    d->pagesEdited();
    emit thumbsChanged(-1);
    setVehicle(vehicle);
    setSelection(d->pages.empty() ? -1 : d->pages.front().index);
    if (!d->outputs.empty()) {
        d->outputs.clear();
        d->outputList->setOutputs(d->outputs);
        emit outputsChanged();
    }
    d->setBusy(false);
    setStage(Stage::Review);
}

void AppModel::update(int index, const std::function<void(PageState&)>& change) {
    if (d->edit(index, change))
        d->pagesEdited();
}

void AppModel::rotate(int degrees) {
    const std::optional<PageState> page = current();
    if (d->busy || !page || !d->dossier)
        return;
    update(page->index, [degrees](PageState& p) {
        const int turned = (p.rotation % 360 + degrees % 360) % 360;
        p.rotation = turned < 0 ? turned + 360 : turned;
    });
    const PageState turned = *d->find(page->index);
    d->setThumb(turned.index, d->dossier->image(turned, thumbnailEdge));
    if (turned.excluded || !turned.type.isEmpty())
        return;
    d->setBusy(true);
    d->setStatus(QStringLiteral("Lecture du titre…"));
    d->startTitleJob(turned);
}

void AppModel::Private::startTitleJob(const PageState& page) {
    run(
        [dossier = dossier, page]() {
            try {
                return dossier->identify(page);
            } catch (...) {
                return QString();
            }
        },
        [model = q, index = page.index](const QString& title) {
            Private& d = *model->d;
            const auto page = d.find(index);
            if (!title.isEmpty() && page != d.pages.end() && page->type.isEmpty()) {
                QStringList existing;
                for (const PageState& other : d.pages) {
                    if (other.index != index)
                        existing.append(other.type);
                }
                const QString name = Naming::next(title, existing);
                model->update(index, [&](PageState& p) {
                    p.type = name;
                    p.recto = title == DocumentType::carteGrise;
                });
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
        for (const PageState& other : d->pages) {
            if (sameIgnoringCase(other.type, page->type))
                renamed.push_back(other.index);
        }
    } else {
        renamed.push_back(page->index);
    }
    bool changed = false;
    for (int index : renamed)
        changed = d->edit(index, [&](PageState& p) { p.type = name; }) || changed;
    if (changed)
        d->pagesEdited();
}

void AppModel::toggleExcluded() {
    const std::optional<PageState> page = current();
    if (page)
        update(page->index, [](PageState& p) { p.excluded = !p.excluded; });
}

void AppModel::generate() {
    if (!canGenerate() || !d->dossier)
        return;
    const QString folder = d->session + QLatin1Char('/') + newUuid();
    const std::vector<PageState> pages = d->pages;
    const QString vehicle = Naming::trimmed(d->vehicle);
    const QString version = d->version;
    const QString logFolder = CorrectionLog::defaultFolder();
    d->setBusy(true);
    d->setStatus(QStringLiteral("Création des PDF…"));
    d->run(
        [dossier = d->dossier, folder, pages, vehicle, version, logFolder]() {
            GenerateOutcome outcome;
            try {
                if (!QDir().mkpath(folder)) {
                    outcome.failure = QStringLiteral("Impossible de créer le dossier « %1 ».")
                                          .arg(QDir::toNativeSeparators(folder));
                    return outcome;
                }
                outcome.outputs = dossier->generate(pages, vehicle, folder);
            } catch (...) {
                outcome.failure = jobFailureMessage(std::current_exception());
                return outcome;
            }
            try {
                const auto corrections =
                    dossier->newCorrections(pages, QFileInfo(dossier->url()).fileName(), version);
                CorrectionLog(logFolder).append(corrections);
            } catch (...) {
                // A log that cannot be written never spoils a generation.
            }
            return outcome;
        },
        [model = this](const GenerateOutcome& outcome) {
            Private& d = *model->d;
            if (outcome.failure) {
                model->setError(*outcome.failure);
            } else {
                d.outputs = outcome.outputs;
                d.outputList->setOutputs(d.outputs);
                emit model->outputsChanged();
                model->setStage(Stage::Result);
            }
            d.setStatus(QString());
            d.setBusy(false);
        });
}

void AppModel::saveAll() {
    const QString folder = d->platform->chooseFolder(QStringLiteral("Choisissez le dossier pour vos PDF."),
                                                     QStringLiteral("Enregistrer ici"));
    if (folder.isEmpty())
        return;
    const QDir target(folder);
    int copied = 0;
    for (const OutputPdf& output : d->outputs) {
        const QString base = QFileInfo(output.url).completeBaseName();
        for (int n = 1;; ++n) {
            const QString path = target.filePath(n == 1 ? base + QStringLiteral(".pdf")
                                                        : QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                continue;
            try {
                copyExclusive(output.url, path);
                break;
            } catch (const FileWriteError& failure) {
                if (failure.code() == FileWriteError::Code::fileExists)
                    continue; // taken meanwhile: try the next number
                setError(QStringLiteral("%1 PDF enregistré(s) avant l’interruption. ").arg(copied) +
                         failure.message());
                return;
            }
        }
        ++copied;
    }
    d->setStatus(QStringLiteral("%1 PDF enregistré%2 dans %3")
                     .arg(QString::number(copied), copied >= 2 ? QStringLiteral("s") : QString(), folder));
}

void AppModel::revealAll() {
    QStringList paths;
    for (const OutputPdf& output : d->outputs)
        paths.append(output.url);
    d->platform->reveal(paths);
}

} // namespace folvan
