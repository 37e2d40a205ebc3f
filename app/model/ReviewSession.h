#pragma once

#include "model/CurrentPage.h"
#include "model/PageListModel.h"
#include "model/ReviewEdits.h"
#include "model/ReviewHistory.h"
#include "model/TextReading.h"

#include <FolvanCore/Dossier.h>
#include <FolvanCore/PageState.h>

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

namespace folvan {

class AppModel;
class ScanOpener;

namespace test {
struct ModelAccess;
}

// The review of a scan read: the selection and its page, the edits (turn, document, discard) made
// through the undo history, the title read after a turn, the words read in the background, and the
// texts derived from the pages. Lives on the main thread; the derived properties signal only when
// their values change.
class ReviewSession : public QObject, private ReviewTarget {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the model")
    // The index of the current page (a page's own index, not a row); -1 = none.
    Q_PROPERTY(int selection READ selection WRITE setSelection NOTIFY selectionChanged)
    // The pages, one row each in scan order.
    Q_PROPERTY(folvan::PageListModel* pageList READ pageList CONSTANT)
    Q_PROPERTY(folvan::CurrentPage* current READ currentPage CONSTANT)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY hasCurrentChanged)
    // Undo and redo of the review's edits: turns, names, discards and restores, the common name.
    Q_PROPERTY(folvan::ReviewHistory* history READ history CONSTANT)
    Q_PROPERTY(QStringList documentNames READ documentNames NOTIFY documentNamesChanged)
    // documentNames in its two parts: the document types, then the other names the pages carry.
    Q_PROPERTY(QStringList documentTypes READ documentTypes CONSTANT)
    Q_PROPERTY(QStringList ownDocumentNames READ ownDocumentNames NOTIFY ownDocumentNamesChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(int documentCount READ documentCount NOTIFY documentCountChanged)
    // "Créer le PDF", "Créer les 3 PDF", "Créer les PDF" (no document yet).
    Q_PROPERTY(QString createLabel READ createLabel NOTIFY createLabelChanged)
    // Whether "Créer" may start: nothing runs and the pages and the name are ready.
    Q_PROPERTY(bool canGenerate READ canGenerate NOTIFY canGenerateChanged)
    // Asked before "Créer" writes the pages without a document apart; "" when every kept page has one.
    Q_PROPERTY(QString unsortedQuestion READ unsortedQuestion NOTIFY unsortedQuestionChanged)

  public:
    explicit ReviewSession(AppModel& root);
    ~ReviewSession() override;

    int selection() const;
    void setSelection(int index);
    // The current page's record; none when no page is current.
    std::optional<PageState> current() const;
    PageListModel* pageList() const;
    CurrentPage* currentPage() const;
    bool hasCurrent() const;
    ReviewHistory* history() const;
    QStringList documentNames() const;
    static QStringList documentTypes();
    QStringList ownDocumentNames() const;
    QString summary() const;
    int documentCount() const;
    QString createLabel() const;
    bool canGenerate() const;
    QString unsortedQuestion() const;
    const std::vector<PageState>& pages() const;
    std::shared_ptr<Dossier> dossier() const;
    // The words of the pages, read in the background during the review.
    TextReading& textReading();
    // Whether the written PDFs carry the pages' words; the reading stops while they do not.
    bool searchableText() const;
    void setSearchableText(bool on);

    // Whether the two names are of the same document (Naming::documentKey); false when one is "".
    Q_INVOKABLE static bool sameDocument(const QString& name, const QString& other);
    Q_INVOKABLE void rotate(int degrees);
    // Tilts the current page by steps of ReviewSummary::tiltStep (positive: clockwise, as its
    // content turns), as one edit of the history.
    Q_INVOKABLE void tilt(int steps);
    Q_INVOKABLE void setType(const QString& name, bool renameGroup);
    Q_INVOKABLE void toggleExcluded();

  signals:
    void selectionChanged();
    void hasCurrentChanged();
    void documentNamesChanged();
    void ownDocumentNamesChanged();
    void summaryChanged();
    void documentCountChanged();
    void createLabelChanged();
    void canGenerateChanged();
    void unsortedQuestionChanged();

  private:
    friend class ScanOpener;
    friend struct test::ModelAccess;

    // The derived properties as last signalled.
    struct Derived {
        bool hasCurrent = false;
        QStringList documentNames;
        QStringList ownDocumentNames;
        QString summary;
        int documentCount = 0;
        bool canGenerate = false;
        QString unsortedQuestion;
        QString createLabel;
    };

    // A scan read: its dossier, pages, thumbnails and common name, the first page selected, the
    // history cleared.
    void load(std::shared_ptr<Dossier> dossier, std::vector<PageState> pages, QHash<int, QImage> thumbs,
              const QString& vehicle);
    void restorePages(const std::vector<PageSnapshot>& snapshots, bool show) override;
    void restoreVehicle(const QString& value) override;
    // A page as it stands, with its thumbnail.
    PageSnapshot snapshot(const PageState& page) const;
    void startTitleJob(const PageState& page);
    Derived computeDerived() const;
    // After any input of a derived property changed: signals the ones whose values did.
    void refresh();

    AppModel& m_root;
    std::optional<int> m_selection;
    std::shared_ptr<Dossier> m_dossier;
    CurrentPage* m_current;
    ReviewHistory* m_history;
    Derived m_derived;
    bool m_searchableText;
    TextReading m_reading;
};

} // namespace folvan
