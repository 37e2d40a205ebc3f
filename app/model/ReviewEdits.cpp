/*
 * Undo commands that hold the states before and after an edit and hand one of them to the
 * ReviewTarget. QUndoStack calls redo as soon as a command is pushed, and offers it to the
 * previous command for merging when their ids match.
 */
#include "model/ReviewEdits.h"

#include <utility>

namespace folvan {

namespace {

enum CommandId { vehicleId = 1, pagesId = 2 };

} // namespace

PagesEdit::PagesEdit(ReviewTarget& target, Kind kind, const QString& text, std::vector<PageSnapshot> before,
                     std::vector<PageSnapshot> after)
    : QUndoCommand(text), m_target(target), m_kind(kind), m_before(std::move(before)),
      m_after(std::move(after)) {}

void PagesEdit::undo() {
    m_target.restorePages(m_before, true);
}

void PagesEdit::redo() {
    // m_done is still false on the call made by the push, so the edit leaves the selection alone;
    // later redos show the page.
    m_target.restorePages(m_after, m_done);
    m_done = true;
}

int PagesEdit::id() const {
    return pagesId;
}

bool PagesEdit::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const PagesEdit*>(other);
    // The size tests come first because front() needs an element. m_before stays that of the turn,
    // so one undo goes back to before both.
    if (!next || m_kind != Kind::turn || next->m_kind != Kind::title || m_after.size() != 1 ||
        next->m_after.size() != 1 || next->m_before.front().page != m_after.front().page)
        return false;
    m_after = next->m_after;
    return true;
}

VehicleEdit::VehicleEdit(ReviewTarget& target, QString before, QString after)
    : QUndoCommand(QStringLiteral("Modifier le nom commun")), m_target(target), m_before(std::move(before)),
      m_after(std::move(after)) {}

void VehicleEdit::undo() {
    m_target.restoreVehicle(m_before);
}

void VehicleEdit::redo() {
    m_target.restoreVehicle(m_after);
}

int VehicleEdit::id() const {
    return vehicleId;
}

bool VehicleEdit::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const VehicleEdit*>(other);
    if (!next)
        return false;
    m_after = next->m_after;
    // Typing "A" to "AB" and back to "A" ends where it began, so the stack drops the command.
    setObsolete(m_after == m_before);
    return true;
}

} // namespace folvan
