/*
 * Computes each role on request from a page's record, its revisions and the common name, so there
 * is no stored display text to keep in step. Records and revisions sit in two vectors matched by
 * row, while callers name pages by index, which rowFor turns into a row. A record edit is tried on
 * a copy in edit, then committed through update, which compares the row's role values before and
 * after to decide what to signal. Page and thumbnail revisions come from one rising counter and
 * end the image addresses, so a changed picture gets an address not used before.
 */
#include "model/PageListModel.h"

#include "model/ReviewSummary.h"
#include "model/RowValues.h"

#include <FolvanCore/Naming.h>

#include <algorithm>
#include <utility>

namespace folvan {

namespace {

enum class Kind { discarded, classified, unclassified };

// Exclusion wins over the type: an excluded page that has a type still counts as discarded, and
// the type counts again once the page is back.
Kind kindOf(const PageState& page) {
    if (page.excluded)
        return Kind::discarded;
    return page.type.isEmpty() ? Kind::unclassified : Kind::classified;
}

QString kindName(Kind kind) {
    switch (kind) {
    case Kind::discarded:
        return QStringLiteral("discarded");
    case Kind::classified:
        return QStringLiteral("classified");
    case Kind::unclassified:
        return QStringLiteral("unclassified");
    }
    return {};
}

QString stateWord(Kind kind) {
    switch (kind) {
    case Kind::discarded:
        return QStringLiteral("À écarter");
    case Kind::classified:
        return QStringLiteral("Conservée");
    case Kind::unclassified:
        return QStringLiteral("À classer");
    }
    return {};
}

// The blank flag matters here only for a discarded page; a blank page that was kept shows its file
// name or the prompt like any other. The caller works out the file name first, even when the
// page's kind leaves it unused.
QString detail(const PageState& page, const QString& fileName) {
    switch (kindOf(page)) {
    case Kind::discarded:
        return page.blank ? ReviewSummary::blankLabel(page) : QStringLiteral("Écartée manuellement");
    case Kind::classified:
        return fileName;
    case Kind::unclassified:
        return page.damaged ? QStringLiteral("Page endommagée dans le PDF")
                            : QStringLiteral("Choisir un document");
    }
    return {};
}

QString preview(int index, int longEdge, int revision) {
    return QStringLiteral("image://preview/%1/%2/%3").arg(index).arg(longEdge).arg(revision);
}

const QHash<int, QByteArray>& names() {
    static const QHash<int, QByteArray> names{{PageListModel::PageIndexRole, "pageIndex"},
                                              {PageListModel::NumberRole, "number"},
                                              {PageListModel::TypeRole, "type"},
                                              {PageListModel::ExcludedRole, "excluded"},
                                              {PageListModel::BlankRole, "blank"},
                                              {PageListModel::RotationRole, "rotation"},
                                              {PageListModel::RectoRole, "recto"},
                                              {PageListModel::CorrectedRole, "corrected"},
                                              {PageListModel::KindRole, "kind"},
                                              {PageListModel::StateWordRole, "stateWord"},
                                              {PageListModel::TitleRole, "title"},
                                              {PageListModel::DetailRole, "detail"},
                                              {PageListModel::DetailKindRole, "detailKind"},
                                              {PageListModel::FileNameRole, "fileName"},
                                              {PageListModel::ThumbnailRole, "thumbnail"},
                                              {PageListModel::HasThumbnailRole, "hasThumbnail"},
                                              {PageListModel::RevisionRole, "revision"},
                                              {PageListModel::PreviewRole, "preview"},
                                              {PageListModel::ZoomRole, "zoom"},
                                              {PageListModel::FixesRole, "fixes"}};
    return names;
}

// A hash gives its keys in no set order, so they are sorted once and kept. update matches old and
// new values by position in this list, which therefore has to stay the same between its two
// passes.
const QList<int>& roles() {
    static const QList<int> roles = [] {
        QList<int> keys = names().keys();
        std::sort(keys.begin(), keys.end());
        return keys;
    }();
    return roles;
}

} // namespace

PageListModel::PageListModel(QObject* parent) : QAbstractListModel(parent) {}

int PageListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is one of its rows, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_pages.size());
}

QVariant PageListModel::data(const QModelIndex& index, int role) const {
    // value() indexes the vectors without a check, so a row out of range, an index of another
    // model or one with a parent has to be turned away here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return value(static_cast<size_t>(index.row()), role);
}

// Needs row < m_pages.size() and a revision entry for that row. data() checks the row for views;
// update and setVehicle call this directly with rows they already know to exist.
QVariant PageListModel::value(size_t row, int role) const {
    const PageState& page = m_pages[row];
    const Revisions& revisions = m_revisions[row];
    const Kind kind = kindOf(page);
    switch (role) {
    case PageIndexRole:
        return page.index;
    case NumberRole:
        return page.index + 1;
    case TypeRole:
        return page.type;
    case ExcludedRole:
        return page.excluded;
    case BlankRole:
        return page.blank;
    case RotationRole:
        return page.rotation;
    case RectoRole:
        return page.recto;
    case CorrectedRole:
        return page.corrected();
    case KindRole:
    case DetailKindRole:
        return kindName(kind);
    case StateWordRole:
        return stateWord(kind);
    case TitleRole:
        return QStringLiteral("Page %1  ·  %2").arg(page.index + 1).arg(stateWord(kind));
    case DetailRole:
        return detail(page, fileName(page));
    case FileNameRole:
        return fileName(page);
    case ThumbnailRole:
        // The thumbnail has its own revision, so making it again renews this address and leaves
        // the large previews cached.
        return revisions.thumbnail < 0
                   ? QString()
                   : QStringLiteral("image://thumbs/%1/%2").arg(page.index).arg(revisions.thumbnail);
    case HasThumbnailRole:
        return revisions.thumbnail >= 0;
    case RevisionRole:
        return revisions.page;
    case PreviewRole:
        // Preview and zoom share the page revision: an edit of the record renews both addresses at
        // once.
        return preview(page.index, 1050, revisions.page);
    case ZoomRole:
        return preview(page.index, 1900, revisions.page);
    case FixesRole:
        return ReviewSummary::fixes(page);
    default:
        return {};
    }
}

QHash<int, QByteArray> PageListModel::roleNames() const {
    return names();
}

QVariantMap PageListModel::get(int row) const {
    return rowValues(*this, row);
}

int PageListModel::rowOf(int pageIndex) const {
    const std::optional<size_t> row = rowFor(pageIndex);
    return row ? static_cast<int>(*row) : -1;
}

int PageListModel::pageAt(int row) const {
    // The range test comes before the cast, since a negative row turned into size_t would become a
    // huge position.
    return row >= 0 && row < rowCount() ? m_pages[static_cast<size_t>(row)].index : -1;
}

std::optional<size_t> PageListModel::rowFor(int pageIndex) const {
    // A search rather than a direct lookup, because a page's index is part of its record and need
    // not equal its row. Were two records to share an index, the first would be found.
    const auto found = std::find_if(m_pages.begin(), m_pages.end(),
                                    [&](const PageState& page) { return page.index == pageIndex; });
    if (found == m_pages.end())
        return std::nullopt;
    return static_cast<size_t>(found - m_pages.begin());
}

// The pointer leads into m_pages: a reset invalidates it, and an edit of the page changes the
// record behind it.
const PageState* PageListModel::page(int index) const {
    const std::optional<size_t> row = rowFor(index);
    return row ? &m_pages[*row] : nullptr;
}

QVariantMap PageListModel::mapOf(int index) const {
    return get(rowOf(index));
}

QString PageListModel::fileName(const PageState& page) const {
    return Naming::fileName(m_vehicle, page.type);
}

void PageListModel::reset(std::vector<PageState> pages, const QSet<int>& thumbnailed) {
    // Compared before the move below replaces the old records and empties the argument.
    const bool countChanges = pages.size() != m_pages.size();
    beginResetModel();
    m_pages = std::move(pages);
    m_revisions.clear();
    // Rebuilds the revisions in row order, one entry per record. The counter carries on from the
    // previous scan, so page 0 of the new one does not share an address with page 0 of the old.
    // With the counter at 10 and two pages, only the first with a thumbnail, the first gets page
    // 11 and thumbnail 12, the second page 13 and thumbnail -1.
    for (const PageState& page : m_pages) {
        Revisions revisions;
        revisions.page = ++m_lastRevision;
        if (thumbnailed.contains(page.index))
            revisions.thumbnail = ++m_lastRevision;
        m_revisions.push_back(revisions);
    }
    endResetModel();
    // The model's own signals wait until the reset has ended, so that their listeners read the new
    // rows.
    if (countChanges)
        emit countChanged();
    emit pagesEdited();
}

// Takes the value of every role, runs the change and compares, so a change need not say which
// roles it affects. The change must leave the number and order of rows alone, as the same row is
// read on both sides.
void PageListModel::update(size_t row, const std::function<void()>& change) {
    QList<QVariant> before;
    before.reserve(roles().size());
    for (int role : roles())
        before.append(value(row, role));
    change();
    QList<int> changed;
    for (qsizetype i = 0; i < roles().size(); ++i) {
        if (value(row, roles()[i]) != before[i])
            changed.append(roles()[i]);
    }
    if (!changed.isEmpty()) {
        const QModelIndex at = index(static_cast<int>(row));
        emit dataChanged(at, at, changed);
    }
}

bool PageListModel::edit(const std::vector<int>& indexes, const std::function<void(PageState&)>& change) {
    bool edited = false;
    for (int index : indexes) {
        const std::optional<size_t> row = rowFor(index);
        if (!row)
            continue;
        // The change works on a copy: if the record comes out equal, no revision is spent and no
        // signal sent. An index listed twice has the change applied twice, the second time to the
        // result of the first.
        PageState next = m_pages[*row];
        change(next);
        if (next == m_pages[*row])
            continue;
        // The revision rises inside the change given to update, so the revision, preview and zoom
        // roles are found to differ and are signalled together with the edited ones.
        update(*row, [&] {
            m_pages[*row] = next;
            m_revisions[*row].page = ++m_lastRevision;
        });
        edited = true;
    }
    if (edited)
        emit pagesEdited();
    return edited;
}

// A thumbnail made again gets a new number even if the page had one, which makes views load it
// anew. Taking away one that was already absent leaves -1 in place and signals nothing. The record
// is untouched, so pagesEdited() is not sent.
void PageListModel::setThumbnail(int index, bool present) {
    const std::optional<size_t> row = rowFor(index);
    if (row)
        update(*row, [&] { m_revisions[*row].thumbnail = present ? ++m_lastRevision : -1; });
}

void PageListModel::setVehicle(const QString& vehicle) {
    if (vehicle == m_vehicle)
        return;
    QList<QList<QVariant>> before;
    // Only the file name roles follow the common name.
    static const QList<int> named{DetailRole, FileNameRole};
    // The name is shared by all rows, so the old values of every row have to be taken before it
    // changes. Going through update row by row would not do: after the first row the others would
    // already show the new name.
    for (size_t row = 0; row < m_pages.size(); ++row)
        before.append({value(row, DetailRole), value(row, FileNameRole)});
    m_vehicle = vehicle;
    for (size_t row = 0; row < m_pages.size(); ++row) {
        QList<int> changed;
        // Position i means the same role in named and in before: 0 is the detail, 1 the file name.
        // A discarded page's detail does not contain the file name, so that role drops out of its
        // comparison.
        for (qsizetype i = 0; i < named.size(); ++i) {
            if (value(row, named[i]) != before[static_cast<qsizetype>(row)][i])
                changed.append(named[i]);
        }
        if (!changed.isEmpty()) {
            const QModelIndex at = index(static_cast<int>(row));
            emit dataChanged(at, at, changed);
        }
    }
    emit vehicleChanged();
}

} // namespace folvan
