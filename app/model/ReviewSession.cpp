/*
 * Turns the user's actions on the current page into undoable edits and keeps what the review
 * screen shows up to date. Turning, tilting, naming and discarding each build snapshots from
 * before and after, and hand them to the history, which applies them through restorePages(). The
 * page list's pagesEdited signal leads to refresh(), which recomputes the derived values and
 * signals those that differ. The selection is a page index, not a pointer, so current() looks the
 * record up at each call. While the root is busy the history is locked, and turns and tilts are
 * refused.
 */
#include "model/ReviewSession.h"

#include "model/AppModel.h"
#include "model/JobRunner.h"
#include "model/PageImages.h"
#include "model/PageListModel.h"
#include "model/Preferences.h"
#include "model/ReviewSummary.h"
#include "model/ThumbnailCache.h"
#include "model/TitleJob.h"

#include <FolvanCore/DocumentType.h>
#include <FolvanCore/Naming.h>
#include <FolvanCore/PageOutputs.h>

#include <QSet>
#include <cmath>
#include <utility>

namespace folvan {

template <typename T, typename Object, typename Signal>
static void assign(T& field, const T& value, Object* object, Signal signal) {
    if (field == value)
        return;
    // Stored before the signal goes out, so a handler that leads back into refresh() finds the
    // values equal and does not signal the same change twice.
    field = value;
    emit(object->*signal)();
}

ReviewSession::ReviewSession(AppModel& root)
    : QObject(&root), m_root(root), m_current(new CurrentPage(this)),
      m_history(new ReviewHistory(*this, this)), m_searchableText(Preferences::searchableText()) {
    PageListModel* pageList = root.pageList();
    // The images and the reading take the new records before refresh() signals, so a handler of
    // those signals does not meet the old ones there.
    connect(pageList, &PageListModel::pagesEdited, this, [this, pageList] {
        m_root.images()->setPages(pageList->pages());
        m_reading.update(pageList->pages());
        refresh();
    });
    connect(&root, &AppModel::vehicleChanged, this, &ReviewSession::refresh);
    connect(&root, &AppModel::busyChanged, this, [this] {
        m_history->setLocked(m_root.busy());
        refresh();
    });
    connect(&root.thumbnails(), &ThumbnailCache::changed, this, &ReviewSession::refresh);
    // Takes the starting values without signalling, so the first refresh() reports only what
    // differs from them.
    m_derived = computeDerived();
}

ReviewSession::~ReviewSession() = default;

int ReviewSession::selection() const {
    return m_selection.value_or(-1);
}

void ReviewSession::setSelection(int index) {
    // Any negative index means no selection. An index missing from the list is accepted here, and
    // current() then gives none.
    const std::optional<int> value = index < 0 ? std::nullopt : std::optional<int>(index);
    if (value != m_selection) {
        m_selection = value;
        emit selectionChanged();
        refresh();
    }
    // Outside the comparison above: load() can select the same index as before, and the restarted
    // reading must still be told which page is current.
    if (value)
        m_reading.select(*value);
}

std::optional<PageState> ReviewSession::current() const {
    if (!m_selection)
        return std::nullopt;
    const PageState* page = m_root.pageList()->page(*m_selection);
    // A copy, so the edits below can change it and still have the untouched record for their
    // "before" snapshot.
    return page ? std::optional<PageState>(*page) : std::nullopt;
}

PageListModel* ReviewSession::pageList() const {
    return m_root.pageList();
}
CurrentPage* ReviewSession::currentPage() const {
    return m_current;
}
bool ReviewSession::hasCurrent() const {
    return current().has_value();
}
ReviewHistory* ReviewSession::history() const {
    return m_history;
}
QStringList ReviewSession::documentNames() const {
    return ReviewSummary::documentNames(pages());
}
QStringList ReviewSession::documentTypes() {
    return DocumentType::all();
}
QStringList ReviewSession::ownDocumentNames() const {
    // Relies on ReviewSummary::documentNames() putting all the document types first: cutting off
    // that many entries leaves the pages' own names.
    return documentNames().mid(documentTypes().size());
}
QString ReviewSession::summary() const {
    return ReviewSummary::summary(pages(), m_root.vehicle());
}
int ReviewSession::documentCount() const {
    return ReviewSummary::documentCount(pages());
}
// Two named documents and one kept page without a type count as three, whereas documentCount()
// stays at two.
QString ReviewSession::createLabel() const {
    // The pages without a document make one more, written after a question.
    return ReviewSummary::createLabel(ReviewSummary::documentCount(withUnsortedApart(pages())));
}
QString ReviewSession::unsortedQuestion() const {
    return ReviewSummary::unsortedQuestion(pages(), m_root.vehicle());
}
bool ReviewSession::canGenerate() const {
    return !m_root.busy() && ReviewSummary::readyToGenerate(pages(), m_root.vehicle());
}
const std::vector<PageState>& ReviewSession::pages() const {
    return m_root.pageList()->pages();
}
std::shared_ptr<Dossier> ReviewSession::dossier() const {
    return m_dossier;
}
TextReading& ReviewSession::textReading() {
    return m_reading;
}
bool ReviewSession::searchableText() const {
    return m_searchableText;
}

void ReviewSession::setSearchableText(bool on) {
    if (on == m_searchableText)
        return;
    m_searchableText = on;
    // Without a dossier only the choice is stored; load() reads it and starts the reading once a
    // scan is there.
    if (on && m_dossier)
        m_reading.start(TextReading::readerOf(m_dossier), pages());
    else if (!on)
        m_reading.stop();
}

// Two empty names do not match either, so setType() also clears the front side mark when it names
// a page that had no type.
bool ReviewSession::sameDocument(const QString& name, const QString& other) {
    return !name.isEmpty() && !other.isEmpty() && Naming::documentKey(name) == Naming::documentKey(other);
}

// The thumbnail is the one cached for the page's index, whatever record is passed. That suits a
// change of type or exclusion; a turn or a tilt alters the drawing, so those pass an empty image
// instead.
PageSnapshot ReviewSession::snapshot(const PageState& page) const {
    return {page, m_root.thumbnails().value(page.index)};
}

void ReviewSession::load(std::shared_ptr<Dossier> dossier, std::vector<PageState> pages,
                         QHash<int, QImage> thumbs, const QString& vehicle) {
    m_dossier = std::move(dossier);
    m_root.images()->setDossier(m_dossier);
    // The keys are collected first because the thumbnails are moved away just below.
    QSet<int> thumbnailed;
    for (auto it = thumbs.cbegin(); it != thumbs.cend(); ++it)
        thumbnailed.insert(it.key());
    m_root.thumbnails().reset(std::move(thumbs));
    m_root.pageList()->reset(std::move(pages), thumbnailed);
    restoreVehicle(vehicle);
    // Snapshots are matched to pages by index alone, so an edit kept from the previous scan would
    // be written onto the new scan's pages.
    m_history->clear();
    const std::vector<PageState>& records = this->pages();
    if (m_searchableText && m_dossier)
        m_reading.start(TextReading::readerOf(m_dossier), records);
    else
        m_reading.stop();
    m_reading.setPaused(false);
    setSelection(records.empty() ? -1 : records.front().index);
    // setSelection() refreshes only when the index differs, and the new scan may begin with the
    // index already selected, such as 0.
    refresh();
}

// Pages no longer in the list are skipped; the list signals only the rows and roles that change.
void ReviewSession::restorePages(const std::vector<PageSnapshot>& snapshots, bool show) {
    PageListModel* pageList = m_root.pageList();
    ThumbnailCache& thumbnails = m_root.thumbnails();
    // Points into the caller's snapshots, which outlive this call.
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
            thumbnails.draw(m_dossier, snapshot.page);
        else
            thumbnails.forget(snapshot.page.index);
        const QImage current = thumbnails.value(snapshot.page.index);
        // Naming or discarding a page leaves its drawing as it was, so there is usually nothing to
        // put back. After a turn the snapshot's image is null and replaces the old drawing until
        // the new one is ready.
        if (current.isNull() == snapshot.thumb.isNull() && current == snapshot.thumb)
            continue;
        thumbnails.put(snapshot.page.index, snapshot.thumb);
        thumbsRestored = true;
    }
    if (thumbsRestored)
        refresh();
    // The page the edit was made on becomes the current page again, so the user sees it.
    if (show && !snapshots.empty() && pageList->page(snapshots.front().page.index))
        setSelection(snapshots.front().page.index);
}

// Writes the name straight to the list and records nothing: it is how an edit is applied, and
// load() uses it before clearing the history.
void ReviewSession::restoreVehicle(const QString& value) {
    m_root.pageList()->setVehicle(value);
}

void ReviewSession::rotate(int degrees) {
    const std::optional<PageState> page = current();
    if (m_root.busy() || !page || !m_dossier)
        return;
    PageState turned = *page;
    // The remainder keeps the sign of the sum, so 0 turned by -90 gives -90, stored as 270; 270
    // turned by 90 gives 0.
    const int rotation = (turned.rotation % 360 + degrees % 360) % 360;
    turned.rotation = rotation < 0 ? rotation + 360 : rotation;
    // Its thumbnail is drawn on a worker.
    m_history->turned(snapshot(*page), {turned, QImage()});
    // A title is looked for only on a kept page that has no type yet; a name already given is left
    // alone.
    if (turned.excluded || !turned.type.isEmpty())
        return;
    // Set after the turn is recorded, since busyChanged locks the history. The job's callback
    // clears it again.
    m_root.setBusy(true);
    m_root.setStatus(QStringLiteral("Lecture du titre…"));
    startTitleJob(turned);
}

void ReviewSession::tilt(int steps) {
    const std::optional<PageState> page = current();
    if (m_root.busy() || !page || !m_dossier || steps == 0)
        return;
    PageState tilted = *page;
    // The skew turns the drawing counter-clockwise: a clockwise tilt lowers it. Kept to hundredths.
    tilted.skew = std::round((page->skew - steps * ReviewSummary::tiltStep) * 100) / 100;
    m_history->tilted(snapshot(*page), {tilted, QImage()});
}

void ReviewSession::startTitleJob(const PageState& page) {
    // Only the index is kept for the callback: the record is looked up again when the title
    // arrives, and the title is dropped if the page is gone or has a type by then.
    m_root.jobs().run(TitleJob{m_dossier, page}, [this, index = page.index](const QString& title) {
        const PageState* page = m_root.pageList()->page(index);
        if (!title.isEmpty() && page && page->type.isEmpty()) {
            QStringList existing;
            // Discarded pages count too, and pages without a type add empty names.
            for (const PageState& other : pages()) {
                if (other.index != index)
                    existing.append(other.type);
            }
            PageState named = *page;
            named.type = Naming::next(title, existing);
            // Compared with the title as read, not with the name next() made from it.
            named.recto = title == DocumentType::carteGrise;
            m_history->titled(snapshot(*page), snapshot(named));
        }
        // Reached with or without a title, so the busy state ends in both cases.
        m_root.setStatus(QString());
        m_root.setBusy(false);
    });
}

void ReviewSession::setType(const QString& name, bool renameGroup) {
    const std::optional<PageState> page = current();
    if (!page)
        return;
    const PageListModel* pageList = m_root.pageList();
    std::vector<int> renamed;
    // Pages without a type do not form a document, so renameGroup has no effect on them and only
    // the current page is named.
    if (renameGroup && !page->type.isEmpty()) {
        const QString key = Naming::documentKey(page->type);
        // Following the list's order gives the snapshots the page order that typed() asks for.
        for (const PageState& other : pages()) {
            if (Naming::documentKey(other.type) == key)
                renamed.push_back(other.index);
        }
    } else {
        renamed.push_back(page->index);
    }
    std::vector<PageSnapshot> before;
    std::vector<PageSnapshot> after;
    for (int index : renamed) {
        // The indexes were just read from the list, so the page exists, and the reference holds
        // because nothing is edited until typed().
        const PageState& old = *pageList->page(index);
        if (old.type == name)
            continue;
        PageState renamedPage = old;
        renamedPage.type = name;
        // A front side is one of its document: under another document it is a page like any.
        if (!sameDocument(old.type, name))
            renamedPage.recto = false;
        before.push_back(snapshot(old));
        after.push_back(snapshot(renamedPage));
    }
    // Both lists are empty when the pages already carry this name.
    m_history->typed(before, after);
}

void ReviewSession::toggleExcluded() {
    const std::optional<PageState> page = current();
    if (!page)
        return;
    PageState toggled = *page;
    toggled.excluded = !toggled.excluded;
    m_history->excluded(snapshot(*page), snapshot(toggled));
}

ReviewSession::Derived ReviewSession::computeDerived() const {
    // Filled by position: the values must follow the order of Derived's fields, several of which
    // share a type, so a swap would still compile.
    return {hasCurrent(),    documentNames(), ownDocumentNames(), summary(),
            documentCount(), canGenerate(),   unsortedQuestion(), createLabel()};
}

void ReviewSession::refresh() {
    // Stays at its defaults when no page is current, which empties what CurrentPage shows.
    CurrentPage::Values values;
    if (const std::optional<PageState> page = current()) {
        const PageListModel* pageList = m_root.pageList();
        // Read by role name below: a name missing from the map gives 0 or an empty text, not an
        // error.
        const QVariantMap roles = pageList->mapOf(page->index);
        const QString fileName = pageList->fileName(*page);
        values = {page->index,
                  roles.value(QStringLiteral("number")).toInt(),
                  page->type,
                  page->rotation,
                  page->excluded,
                  roles.value(QStringLiteral("kind")).toString(),
                  fileName,
                  roles.value(QStringLiteral("preview")).toString(),
                  roles.value(QStringLiteral("zoom")).toString(),
                  ReviewSummary::destination(*page, fileName),
                  ReviewSummary::menuLabel(*page),
                  ReviewSummary::fixes(*page)};
    }
    // Set before the signals below, so a handler of hasCurrentChanged already finds the new page's
    // values.
    m_current->set(values);
    const Derived next = computeDerived();
    assign(m_derived.hasCurrent, next.hasCurrent, this, &ReviewSession::hasCurrentChanged);
    assign(m_derived.documentNames, next.documentNames, this, &ReviewSession::documentNamesChanged);
    assign(m_derived.ownDocumentNames, next.ownDocumentNames, this, &ReviewSession::ownDocumentNamesChanged);
    assign(m_derived.summary, next.summary, this, &ReviewSession::summaryChanged);
    assign(m_derived.documentCount, next.documentCount, this, &ReviewSession::documentCountChanged);
    assign(m_derived.canGenerate, next.canGenerate, this, &ReviewSession::canGenerateChanged);
    assign(m_derived.unsortedQuestion, next.unsortedQuestion, this, &ReviewSession::unsortedQuestionChanged);
    assign(m_derived.createLabel, next.createLabel, this, &ReviewSession::createLabelChanged);
}

} // namespace folvan
