#pragma once

#include <FolvanCore/PageState.h>

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace folvan {

// What a row of the review screen's page list shows about one page.
struct PageRow {
    PageState page;
    QString fileName;  // the page's destination label, for the common name of the moment
    int thumbRevision; // -1: the page has no thumbnail
    int revision;      // changes whenever the page's record changes
};

// The model's pages as a list for QML, one row per page in the order of `pages`. Setting new rows
// signals only the rows and roles whose values changed; a different list of page indexes resets
// the list.
class PageListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

  public:
    enum Role {
        PageIndexRole = Qt::UserRole + 1, // int: the page's index, counted from 0
        NumberRole,                       // int: index + 1
        TypeRole,                         // string: the document name, "" when none
        ExcludedRole,                     // bool
        BlankRole,                        // bool
        RotationRole,                     // int, degrees 0..359
        RectoRole,                        // bool
        CorrectedRole,                    // bool
        KindRole,                         // "discarded" | "classified" | "unclassified"
        StateWordRole,                    // "À écarter" | "Conservée" | "À classer"
        TitleRole,                        // "Page 3  ·  Conservée"
        DetailRole, // line 2: "Verso probablement blanc" | "Écartée manuellement" | file name | "Choisir un
                    // document"
        DetailKindRole, // colour of line 2, as KindRole: discarded red, classified green, unclassified amber
        FileNameRole,   // "<common name> - <type>.pdf"
        ThumbnailRole,  // "image://thumbs/<index>/<revision>", "" when the page has no thumbnail
        HasThumbnailRole, // bool
        RevisionRole,     // int
        PreviewRole,      // "image://preview/<index>/1050/<revision>"
        ZoomRole,         // "image://preview/<index>/1900/<revision>"
    };
    Q_ENUM(Role)

    explicit PageListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Every role of a row by its name; {} when the row does not exist.
    Q_INVOKABLE QVariantMap get(int row) const;
    // The row showing the page with this index, -1 when none.
    Q_INVOKABLE int rowOf(int pageIndex) const;

    void setRows(std::vector<PageRow> rows);
    static QVariant value(const PageRow& row, int role);
    static QVariantMap map(const PageRow& row);
    static const QHash<int, QByteArray>& names();

  signals:
    void countChanged();

  private:
    std::vector<PageRow> m_rows;
};

} // namespace folvan
