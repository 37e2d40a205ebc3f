#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace folvan {

// One scan waiting in the scanner's folder.
struct InboxScan {
    QByteArray path; // as the file system names it
    QString fileName;
    QString vehicle; // the common name proposed from the file's name
    QDateTime modified;
    int pages = 0;
    QString reason; // why it cannot be opened, "" when it can

    bool operator==(const InboxScan&) const = default;
};

// The scans waiting in the scanner's folder for QML, newest first. Signals only the rows that come,
// go or change, so that the list keeps its current row while scans arrive.
class InboxListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

  public:
    enum Role {
        LocationRole = Qt::UserRole + 1, // string: what ScanOpener::open() takes
        FileNameRole,                    // string: the file's name, with extension
        NameRole,                        // string: the common name that would be proposed
        PagesTextRole,                   // string: "3 pages"; "" when it cannot be opened
        DateTextRole,                    // string: "17/12/2026 14:05"
        ReasonRole,                      // string: why it cannot be opened, "" when it can
    };
    Q_ENUM(Role)

    explicit InboxListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Every role of a row by its name; {} when the row does not exist.
    Q_INVOKABLE QVariantMap get(int row) const;

    const std::vector<InboxScan>& scans() const { return m_scans; }
    void setScans(std::vector<InboxScan> scans);

  signals:
    void countChanged();

  private:
    std::vector<InboxScan> m_scans;
};

} // namespace folvan
