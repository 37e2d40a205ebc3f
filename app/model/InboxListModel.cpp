/*
 * Shows the waiting scans to QML as a flat list and updates it in small steps. setScans takes the
 * path as a scan's identity: it first removes the rows that are gone, then compares the order of
 * those that stay, and finally updates and inserts in place, or resets the model when that order
 * changed. Without a reset, a view can keep its position and its delegates from one look to the
 * next.
 */
#include "model/InboxListModel.h"

#include "model/RowValues.h"

#include "platform/FileLocation.h"

#include <FolvanCore/Plural.h>

#include <QLocale>
#include <algorithm>

namespace folvan {

InboxListModel::InboxListModel(QObject* parent) : QAbstractListModel(parent) {}

int InboxListModel::rowCount(const QModelIndex& parent) const {
    // Rows exist under the invalid root index only, as Qt expects of a flat list.
    return parent.isValid() ? 0 : int(m_scans.size());
}

QVariant InboxListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InboxScan& scan = m_scans[size_t(index.row())];
    switch (role) {
    case LocationRole:
        return FileLocation::fromNative(scan.path);
    case Qt::DisplayRole:
    case FileNameRole:
        return scan.fileName;
    case NameRole:
        return scan.vehicle;
    case PagesTextRole:
        return scan.reason.isEmpty()
                   ? Plural::counted(scan.pages, QStringLiteral("page"), QStringLiteral("pages"))
                   : QString();
    case DateTextRole:
        return QLocale(QLocale::French).toString(scan.modified, QStringLiteral("dd/MM/yyyy HH:mm"));
    case ReasonRole:
        return scan.reason;
    default:
        return {};
    }
}

QHash<int, QByteArray> InboxListModel::roleNames() const {
    return {{LocationRole, "location"},   {FileNameRole, "fileName"}, {NameRole, "name"},
            {PagesTextRole, "pagesText"}, {DateTextRole, "dateText"}, {ReasonRole, "reason"}};
}

QVariantMap InboxListModel::get(int row) const {
    return rowValues(*this, row);
}

void InboxListModel::setScans(std::vector<InboxScan> scans) {
    const int before = rowCount();
    const auto find = [](const std::vector<InboxScan>& list, const QByteArray& path) {
        return std::find_if(list.begin(), list.end(),
                            [&](const InboxScan& scan) { return scan.path == path; });
    };
    // The rows gone, from the last.
    for (int row = rowCount() - 1; row >= 0; --row) {
        // Going downwards, a removal shifts only rows already visited, so the indexes still to
        // come stay right.
        if (find(scans, m_scans[size_t(row)].path) == scans.end()) {
            beginRemoveRows({}, row, row);
            m_scans.erase(m_scans.begin() + row);
            endRemoveRows();
        }
    }
    // The rows that stay keep their order unless a file changed its date: then the list is read anew.
    std::vector<QByteArray> staying;
    // Gathers the kept paths in their new order. With rows A, B and a new list B, N, A this gives
    // B, A, which differs from A, B, so the model is reset.
    for (const InboxScan& scan : scans) {
        if (find(m_scans, scan.path) != m_scans.end())
            staying.push_back(scan.path);
    }
    const bool sameOrder =
        std::equal(staying.begin(), staying.end(), m_scans.begin(), m_scans.end(),
                   [](const QByteArray& path, const InboxScan& scan) { return path == scan.path; });
    if (!sameOrder) {
        beginResetModel();
        m_scans = std::move(scans);
        endResetModel();
    } else {
        for (size_t row = 0; row < scans.size(); ++row) {
            // With rows A, C becoming A, B, C: row 0 matches, row 1 holds C instead of B, so B is
            // inserted there, and C, now at row 2, matches again.
            if (row < m_scans.size() && m_scans[row].path == scans[row].path) {
                if (!(m_scans[row] == scans[row])) {
                    m_scans[row] = scans[row];
                    emit dataChanged(index(int(row)), index(int(row)));
                }
                continue;
            }
            beginInsertRows({}, int(row), int(row));
            m_scans.insert(m_scans.begin() + qsizetype(row), scans[row]);
            endInsertRows();
        }
    }
    // One row gone and one added leave the count equal, so nothing is signalled.
    if (rowCount() != before)
        emit countChanged();
}

} // namespace folvan
