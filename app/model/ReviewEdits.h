#pragma once

#include <FolvanCore/PageState.h>

#include <QImage>
#include <QString>
#include <QUndoCommand>
#include <vector>

namespace folvan {

// One page as an edit leaves it: its whole record and its thumbnail (null: none).
struct PageSnapshot {
    PageState page;
    QImage thumb;
};

// What the review's edits change, and how they are put back: the model implements it.
class ReviewTarget {
  public:
    virtual ~ReviewTarget() = default;
    // Puts each page's record and thumbnail back as given, the page found by its index; pages
    // no longer there are skipped. With `show`, the first page becomes the current one (an undo
    // or a redo shows what it changed; the edit itself leaves the selection alone).
    virtual void restorePages(const std::vector<PageSnapshot>& pages, bool show) = 0;
    virtual void restoreVehicle(const QString& vehicle) = 0;
};

// An edit of some pages: every page it touched, before and after. Undo and redo put the whole
// records and thumbnails back, so they restore them exactly.
class PagesEdit : public QUndoCommand {
  public:
    enum class Kind { turn, tilt, type, exclusion, title };

    PagesEdit(ReviewTarget& target, Kind kind, const QString& text, std::vector<PageSnapshot> before,
              std::vector<PageSnapshot> after);

    void undo() override;
    void redo() override;
    int id() const override;
    // The name a page's turn made it read from its title joins that turn: one undo takes back both.
    bool mergeWith(const QUndoCommand* other) override;

    Kind kind() const { return m_kind; }
    const std::vector<PageSnapshot>& before() const { return m_before; }
    const std::vector<PageSnapshot>& after() const { return m_after; }

  private:
    ReviewTarget& m_target;
    Kind m_kind;
    std::vector<PageSnapshot> m_before;
    std::vector<PageSnapshot> m_after;
    bool m_done = false;
};

// An edit of the common name. Keystrokes in a row make one edit.
class VehicleEdit : public QUndoCommand {
  public:
    VehicleEdit(ReviewTarget& target, QString before, QString after);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

  private:
    ReviewTarget& m_target;
    QString m_before;
    QString m_after;
};

} // namespace folvan
