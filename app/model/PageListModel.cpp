#include "model/PageListModel.h"

#include <algorithm>
#include <utility>

namespace folvan {

namespace {

enum class Kind { discarded, classified, unclassified };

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

QString detail(const PageRow& row) {
    switch (kindOf(row.page)) {
    case Kind::discarded:
        return row.page.blank ? QStringLiteral("Verso probablement blanc")
                              : QStringLiteral("Écartée manuellement");
    case Kind::classified:
        return row.fileName;
    case Kind::unclassified:
        return QStringLiteral("Choisir un document");
    }
    return {};
}

QString preview(const PageRow& row, int longEdge) {
    return QStringLiteral("image://preview/%1/%2/%3").arg(row.page.index).arg(longEdge).arg(row.revision);
}

bool sameIndexes(const std::vector<PageRow>& a, const std::vector<PageRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const PageRow& x, const PageRow& y) { return x.page.index == y.page.index; });
}

} // namespace

PageListModel::PageListModel(QObject* parent) : QAbstractListModel(parent) {}

int PageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant PageListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return value(m_rows[static_cast<size_t>(index.row())], role);
}

QVariant PageListModel::value(const PageRow& row, int role) {
    const PageState& page = row.page;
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
        return detail(row);
    case FileNameRole:
        return row.fileName;
    case ThumbnailRole:
        return row.thumbRevision < 0
                   ? QString()
                   : QStringLiteral("image://thumbs/%1/%2").arg(page.index).arg(row.thumbRevision);
    case HasThumbnailRole:
        return row.thumbRevision >= 0;
    case RevisionRole:
        return row.revision;
    case PreviewRole:
        return preview(row, 1050);
    case ZoomRole:
        return preview(row, 1900);
    default:
        return {};
    }
}

const QHash<int, QByteArray>& PageListModel::names() {
    static const QHash<int, QByteArray> names{{PageIndexRole, "pageIndex"},
                                              {NumberRole, "number"},
                                              {TypeRole, "type"},
                                              {ExcludedRole, "excluded"},
                                              {BlankRole, "blank"},
                                              {RotationRole, "rotation"},
                                              {RectoRole, "recto"},
                                              {CorrectedRole, "corrected"},
                                              {KindRole, "kind"},
                                              {StateWordRole, "stateWord"},
                                              {TitleRole, "title"},
                                              {DetailRole, "detail"},
                                              {DetailKindRole, "detailKind"},
                                              {FileNameRole, "fileName"},
                                              {ThumbnailRole, "thumbnail"},
                                              {HasThumbnailRole, "hasThumbnail"},
                                              {RevisionRole, "revision"},
                                              {PreviewRole, "preview"},
                                              {ZoomRole, "zoom"}};
    return names;
}

QHash<int, QByteArray> PageListModel::roleNames() const {
    return names();
}

QVariantMap PageListModel::map(const PageRow& row) {
    QVariantMap result;
    for (auto it = names().begin(); it != names().end(); ++it)
        result.insert(QString::fromUtf8(it.value()), value(row, it.key()));
    return result;
}

QVariantMap PageListModel::get(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    return map(m_rows[static_cast<size_t>(row)]);
}

int PageListModel::rowOf(int pageIndex) const {
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&](const PageRow& row) { return row.page.index == pageIndex; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

void PageListModel::setRows(std::vector<PageRow> rows) {
    if (!sameIndexes(m_rows, rows)) {
        const bool countChanges = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        if (countChanges)
            emit countChanged();
        return;
    }
    QList<int> roles = names().keys();
    std::sort(roles.begin(), roles.end());
    for (size_t i = 0; i < rows.size(); ++i) {
        QList<int> changed;
        for (int role : roles) {
            if (value(m_rows[i], role) != value(rows[i], role))
                changed.append(role);
        }
        m_rows[i] = std::move(rows[i]);
        if (!changed.isEmpty()) {
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at, changed);
        }
    }
}

} // namespace folvan
