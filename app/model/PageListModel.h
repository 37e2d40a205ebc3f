#pragma once

#include <FolvanCore/PageState.h>

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

namespace folvan {

// The scan's pages as a list for QML, one row per page in scan order. Owns the page records and
// their edits, the revisions in their image addresses and the common name that labels them. An
// edit signals only the rows and roles whose values changed; a new scan resets the list.
class PageListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the model")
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
        DetailRole, // line 2: "Verso (transparence)" | "Page blanche" | "Écartée manuellement" | file name |
                    // "Choisir un document"
        DetailKindRole, // colour of line 2, as KindRole: discarded red, classified green, unclassified amber
        FileNameRole,   // "<common name> - <type>.pdf"
        ThumbnailRole,  // "image://thumbs/<index>/<revision>", "" when the page has no thumbnail
        HasThumbnailRole, // bool
        RevisionRole,     // int
        PreviewRole,      // "image://preview/<index>/1050/<revision>"
        ZoomRole,         // "image://preview/<index>/1900/<revision>"
        FixesRole,        // what was corrected: "Tournée de 90° · redressée de 2,6°", "Page blanche", ""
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
    // The index of the page shown on this row, -1 when the row does not exist.
    Q_INVOKABLE int pageAt(int row) const;

    const std::vector<PageState>& pages() const { return m_pages; }
    // The record of the page with this index; null when no page has it.
    const PageState* page(int index) const;
    // Every role of the page with this index by its name; {} when no page has it.
    QVariantMap mapOf(int index) const;
    // "<common name> - <type>.pdf" for the page.
    QString fileName(const PageState& page) const;

    // A new scan: its records, and the indexes of the pages that have a thumbnail.
    void reset(std::vector<PageState> pages, const QSet<int>& thumbnailed);
    // Applies change to the records of the pages with these indexes; false when none changed.
    // Signals pagesEdited() once when any did.
    bool edit(const std::vector<int>& indexes, const std::function<void(PageState&)>& change);
    bool edit(int index, const std::function<void(PageState&)>& change) {
        return edit(std::vector<int>{index}, change);
    }
    // The page's thumbnail was made again (present) or could not be (absent).
    void setThumbnail(int index, bool present);
    // The common name of the output files, which every file name shows.
    QString vehicle() const { return m_vehicle; }
    void setVehicle(const QString& vehicle);

  signals:
    void countChanged();
    // The page records changed: an edit or a new scan.
    void pagesEdited();
    void vehicleChanged();

  private:
    struct Revisions {
        int page = 0;       // changes whenever the page's record changes
        int thumbnail = -1; // -1: the page has no thumbnail
    };

    QVariant value(size_t row, int role) const;
    // Runs change, then signals the roles of the row whose values it changed.
    void update(size_t row, const std::function<void()>& change);
    std::optional<size_t> rowFor(int pageIndex) const;

    std::vector<PageState> m_pages;
    std::vector<Revisions> m_revisions;
    QString m_vehicle;
    // Revisions are never reused within the run, so an image address never names two images.
    int m_lastRevision = 0;
};

} // namespace folvan
