/*
 * Serves the generated PDFs to QML from two parallel vectors: the records and the path each row
 * currently shows. setOutputs() replaces both and points each row at its generated file;
 * setSaved() later overwrites paths only, so the page labels stay as they were.
 */
#include "model/OutputListModel.h"

#include "model/RowValues.h"

#include <FolvanCore/Plural.h>

#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace folvan {

OutputListModel::OutputListModel(QObject* parent) : QAbstractListModel(parent) {}

int OutputListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_outputs.size());
}

QVariant OutputListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const OutputPdf& output = m_outputs[static_cast<size_t>(index.row())];
    const QString& path = m_paths[static_cast<size_t>(index.row())];
    switch (role) {
    case PathRole:
        return path;
    case UrlRole:
        return QUrl::fromLocalFile(path);
    case FileNameRole:
        return QFileInfo(path).fileName();
    case PagesRole:
        return output.pages;
    case PagesLabelRole:
        return output.pages + QStringLiteral(" du scan");
    default:
        return {};
    }
}

QHash<int, QByteArray> OutputListModel::roleNames() const {
    return {{PathRole, "path"},
            {UrlRole, "url"},
            {FileNameRole, "fileName"},
            {PagesRole, "pages"},
            {PagesLabelRole, "pagesLabel"}};
}

QVariantMap OutputListModel::get(int row) const {
    return rowValues(*this, row);
}

QString OutputListModel::readyText() const {
    return Plural::counted(rowCount(), QStringLiteral("PDF prêt"), QStringLiteral("PDF prêts"));
}

void OutputListModel::setOutputs(const std::vector<OutputPdf>& outputs) {
    // An equal set returns early, which also keeps the paths that setSaved() stored.
    if (outputs == m_outputs)
        return;
    // Taken before m_outputs is overwritten; countChanged waits until the reset has ended, so its
    // receivers read the new count.
    const bool countChanges = outputs.size() != m_outputs.size();
    beginResetModel();
    m_outputs = outputs;
    m_paths.clear();
    for (const OutputPdf& output : m_outputs)
        m_paths.push_back(output.url);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void OutputListModel::setSaved(const std::vector<QString>& paths) {
    // Clamped to both sizes: 2 saved paths for 5 rows update rows 0 and 1, and rows 2 to 4 keep
    // their path. Zero must return early, as the last row would otherwise be -1.
    const size_t count = std::min(paths.size(), m_paths.size());
    if (count == 0)
        return;
    std::copy_n(paths.begin(), count, m_paths.begin());
    emit dataChanged(index(0), index(static_cast<int>(count) - 1), {PathRole, UrlRole, FileNameRole});
}

} // namespace folvan
