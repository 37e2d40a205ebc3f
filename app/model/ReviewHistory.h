#pragma once

#include "model/ReviewEdits.h"

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace folvan {

// The review's undo and redo: every turn, retype, discard or restore, rename and edit of the
// common name, as a stack of edits over the page records (QUndoStack). Recording an edit applies
// it through the target. Opening another scan clears it; while a job runs it is locked, so a job's
// result never lands on a page that an undo changed under it.
//
// QML reads canUndo, canRedo and the menu texts: "Annuler « Tourner la page 3 »", or "Annuler"
// alone when there is nothing to take back.
class ReviewHistory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the model")
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoTextChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY redoTextChanged)

  public:
    explicit ReviewHistory(ReviewTarget& target, QObject* parent = nullptr);
    ~ReviewHistory() override;

    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    int count() const;

    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    void clear();
    void setLocked(bool locked);
    // Whether the edits stand where they stood when the stack was last cleared or marked: undoing
    // back to that point is clean again.
    bool isClean() const;
    void setClean();
    // Counts every change of the edits (a new edit, an undo, a redo, a clearing): two equal values
    // mean that nothing was changed in between.
    quint64 revision() const;

    // Each records one edit (`before` and `after` hold the same pages, in page order) and applies it.
    void turned(const PageSnapshot& before, const PageSnapshot& after);
    void tilted(const PageSnapshot& before, const PageSnapshot& after);
    void typed(const std::vector<PageSnapshot>& before, const std::vector<PageSnapshot>& after);
    void excluded(const PageSnapshot& before, const PageSnapshot& after);
    // A name read from the page's title after a turn: part of that turn when it is the last edit.
    void titled(const PageSnapshot& before, const PageSnapshot& after);
    void vehicleEdited(const QString& before, const QString& after);

    // The names of the edits, as the menu shows them after "Annuler".
    static QString turnText(int index);
    static QString tiltText(int index);
    static QString typeText(const std::vector<PageSnapshot>& pages, const QString& name);
    static QString exclusionText(const PageState& after);

  signals:
    void canUndoChanged();
    void canRedoChanged();
    void undoTextChanged();
    void redoTextChanged();
    // The edits changed: the pages or the common name may no longer be what was written.
    void edited();

  private:
    // The properties as last signalled.
    struct Shown {
        bool canUndo = false;
        bool canRedo = false;
        QString undoText;
        QString redoText;
    };

    // After the stack or the lock changed: signals the properties whose values did.
    void refresh();
    void push(PagesEdit::Kind kind, const QString& text, std::vector<PageSnapshot> before,
              std::vector<PageSnapshot> after);

    ReviewTarget& m_target;
    QUndoStack m_stack;
    bool m_locked = false;
    quint64 m_revision = 0;
    Shown m_shown;
};

} // namespace folvan
