#pragma once

#include "model/OutputListModel.h"
#include "model/PageListModel.h"
#include "model/ReviewHistory.h"

#include <FolvanCore/Dossier.h>
#include <FolvanCore/OutputPdf.h>
#include <FolvanCore/PageState.h>

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace folvan {

class PageImages;
class TextReading;
class PlatformServices;

// The one observable object behind the main window: the stage, the progress and messages, the
// common name and the selection, with the page list (which owns the page records and their edits)
// and the output list. Lives on the main thread; its three long jobs (ReadingJob, TitleJob,
// GenerationJob) run on a worker on copies and apply their outcome on the main thread in one step.
// While one runs, `busy` is true and requests that would start another are dropped.
class AppModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell owns the model")
    // The screen shown: Home, Reading, Review, Result. The result screen writes Review back.
    Q_PROPERTY(Stage stage READ stage WRITE setStage NOTIFY stageChanged)
    // Share of the pages analysed before the one being read, 0..1; written only while reading.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // The file's name, then "Analyse de la page n sur total".
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    // While reading, from the second page on: "Environ 40 s restantes", "Moins de 5 s restantes".
    Q_PROPERTY(QString timeLeft READ timeLeft NOTIFY timeLeftChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // "Lecture du titre…", "Création des PDF…", the saved-files line, or "".
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // The message of the alert; "" = none. The window writes "" when the alert is dismissed.
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    // The common name of the output files; the name field writes it at every keystroke.
    Q_PROPERTY(QString vehicle READ vehicle WRITE setVehicle NOTIFY vehicleChanged)
    // The index of the current page (a page's own index, not a row); -1 = none.
    Q_PROPERTY(int selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(folvan::PageListModel* pageList READ pageList CONSTANT)
    Q_PROPERTY(folvan::OutputListModel* outputList READ outputList CONSTANT)
    // Undo and redo of the review's edits: turns, names, discards and restores, the common name.
    Q_PROPERTY(folvan::ReviewHistory* history READ history CONSTANT)
    // Derived, recomputed when the fields they read change; each signals only when its value does.
    // The current page with every role of the page list, plus "destination" (the detail panel's
    // line) and "menuLabel" (the document menu's label); {} when none.
    Q_PROPERTY(QVariantMap current READ currentMap NOTIFY currentChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY hasCurrentChanged)
    Q_PROPERTY(QStringList documentNames READ documentNames NOTIFY documentNamesChanged)
    // documentNames in its two parts: the document types, then the other names the pages carry.
    Q_PROPERTY(QStringList documentTypes READ documentTypes CONSTANT)
    Q_PROPERTY(QStringList ownDocumentNames READ ownDocumentNames NOTIFY ownDocumentNamesChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(int documentCount READ documentCount NOTIFY documentCountChanged)
    Q_PROPERTY(bool canGenerate READ canGenerate NOTIFY canGenerateChanged)
    // The open scan's file name with extension, "" when none.
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY sourceNameChanged)
    // While a scan waits to be opened over unsaved work: "Les corrections de « NAME » seront
    // perdues."; "" otherwise. answerOpen() settles it.
    Q_PROPERTY(QString openQuestion READ openQuestion NOTIFY openQuestionChanged)

  public:
    enum class Stage { Home, Reading, Review, Result };
    Q_ENUM(Stage)

    explicit AppModel(PlatformServices* platform, QObject* parent = nullptr);
    ~AppModel() override; // waits for a running job, then removes the session folder

    // The application's version that generation logs with the corrections; "" (the default) logs "?".
    void setVersion(const QString& version);

    // Fields
    Stage stage() const;
    void setStage(Stage stage);
    double progress() const;
    QString progressText() const;
    QString timeLeft() const;
    bool busy() const;
    QString status() const;
    QString error() const;
    bool hasError() const;
    void setError(const QString& error);
    QString vehicle() const;
    void setVehicle(const QString& vehicle);
    int selection() const;
    void setSelection(int index);
    const std::vector<PageState>& pages() const;
    const QHash<int, QImage>& thumbs() const;
    // A thumbnail is being drawn again (after a turn) on a worker.
    bool drawingThumbnails() const;
    const std::vector<OutputPdf>& outputs() const;
    std::shared_ptr<Dossier> dossier() const;
    QString session() const;
    PageListModel* pageList() const;
    OutputListModel* outputList() const;
    ReviewHistory* history() const;
    // The words of the pages, read in the background during the review.
    const TextReading& textReading() const;
    // Whether the written PDFs carry the pages' words; the reading stops while they do not.
    bool searchableText() const;
    void setSearchableText(bool on);
    // What the image providers read, from any thread.
    std::shared_ptr<const PageImages> images() const;

    // Derived
    std::optional<PageState> current() const;
    QVariantMap currentMap() const;
    bool hasCurrent() const;
    QStringList documentNames() const;
    static QStringList documentTypes();
    QStringList ownDocumentNames() const;
    QString summary() const;
    int documentCount() const;
    bool canGenerate() const;
    QString sourceName() const;
    QString openQuestion() const;
    // Whether opening another scan would lose work: edits made since the scan was read or the set
    // was last saved, or PDFs written but not yet saved into a folder.
    bool unsavedWork() const;
    // fileName(for:) of the page with this index; "" when no page has it.
    Q_INVOKABLE QString fileNameFor(int index) const;
    QString fileName(const PageState& page) const;
    // Whether the two names are of the same document (Naming::documentKey); false when one is "".
    Q_INVOKABLE static bool sameDocument(const QString& name, const QString& other);

    // Actions
    Q_INVOKABLE void choose();
    // A local path or a "file:" URL, whose escapes may hold any bytes of a file name. Over unsaved
    // work it only asks (openQuestion).
    Q_INVOKABLE void open(const QString& path);
    // The user's answer to openQuestion: true opens the waiting scan, false keeps the review.
    Q_INVOKABLE void answerOpen(bool confirmed);
    // Stops the running reading: the model is at once as it was before the reading started.
    Q_INVOKABLE void cancelReading();
    Q_INVOKABLE void rotate(int degrees);
    Q_INVOKABLE void setType(const QString& name, bool renameGroup);
    Q_INVOKABLE void toggleExcluded();
    void update(int index, const std::function<void(PageState&)>& change);
    Q_INVOKABLE void generate();
    Q_INVOKABLE void saveAll();
    Q_INVOKABLE void revealAll();

    // The last step of a successful reading, on the main thread: replaces the dossier, pages,
    // thumbnails and common name together, selects the first page, empties the outputs, releases
    // `busy` and shows the review screen.
    void applyScan(std::shared_ptr<Dossier> dossier, std::vector<PageState> pages, QHash<int, QImage> thumbs,
                   const QString& vehicle);

  signals:
    void stageChanged();
    void progressChanged();
    void progressTextChanged();
    void timeLeftChanged();
    void busyChanged();
    void statusChanged();
    void errorChanged();
    void hasErrorChanged();
    void vehicleChanged();
    void selectionChanged();
    void pagesChanged();
    void thumbsChanged(int index); // -1: all
    void outputsChanged();
    void currentChanged();
    void hasCurrentChanged();
    void documentNamesChanged();
    void ownDocumentNamesChanged();
    void summaryChanged();
    void documentCountChanged();
    void canGenerateChanged();
    void sourceNameChanged();
    void openQuestionChanged();

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace folvan
