/*
 * Turns the review's edits into commands on a QUndoStack and republishes the stack's state as
 * signals of its own. The edit methods take snapshots from before and after, word the command and
 * push it; a move of the stack's index then raises the revision, refreshes what is shown and
 * announces the edit. m_shown keeps the state last announced, so that refresh signals differences
 * alone. The lock closes undo and redo without touching the stack.
 */
#include "model/ReviewHistory.h"

#include <utility>

namespace folvan {

namespace {

QString quoted(const QString& verb, const QString& text) {
    // Both arguments are filled in a single pass, so a "%2" inside the verb or text would stay as
    // it is.
    return text.isEmpty() ? verb : QStringLiteral("%1 « %2 »").arg(verb, text);
}

} // namespace

ReviewHistory::ReviewHistory(ReviewTarget& target, QObject* parent) : QObject(parent), m_target(target) {
    // The revision and the shown state are brought up to date before edited() goes out, so its
    // listeners read the new values.
    connect(&m_stack, &QUndoStack::indexChanged, this, [this] {
        ++m_revision;
        refresh();
        emit edited();
    });
    connect(&m_stack, &QUndoStack::undoTextChanged, this, &ReviewHistory::refresh);
    connect(&m_stack, &QUndoStack::redoTextChanged, this, &ReviewHistory::refresh);
    // Gives the first refresh something true to compare with.
    m_shown = {canUndo(), canRedo(), undoText(), redoText()};
}

ReviewHistory::~ReviewHistory() {
    // The stack clears itself as it goes, after the fields refresh() reads.
    disconnect(&m_stack, nullptr, this, nullptr);
}

void ReviewHistory::refresh() {
    const Shown now{canUndo(), canRedo(), undoText(), redoText()};
    // The new state is stored before any signal, so a listener that leads back here compares with
    // it and does not cause the same signal twice.
    const Shown before = std::exchange(m_shown, now);
    if (now.canUndo != before.canUndo)
        emit canUndoChanged();
    if (now.canRedo != before.canRedo)
        emit canRedoChanged();
    if (now.undoText != before.undoText)
        emit undoTextChanged();
    if (now.redoText != before.redoText)
        emit redoTextChanged();
}

bool ReviewHistory::canUndo() const {
    // The lock closes undo and redo, not the edits themselves: push does not look at it. The texts
    // ignore it too and keep naming the command.
    return !m_locked && m_stack.canUndo();
}

bool ReviewHistory::canRedo() const {
    return !m_locked && m_stack.canRedo();
}

QString ReviewHistory::undoText() const {
    return quoted(QStringLiteral("Annuler"), m_stack.undoText());
}

QString ReviewHistory::redoText() const {
    return quoted(QStringLiteral("Rétablir"), m_stack.redoText());
}

int ReviewHistory::count() const {
    return m_stack.count();
}

void ReviewHistory::undo() {
    // Asks this class's canUndo, not the stack's, so that a call made while locked does nothing.
    if (canUndo())
        m_stack.undo();
}

void ReviewHistory::redo() {
    if (canRedo())
        m_stack.redo();
}

void ReviewHistory::clear() {
    m_stack.clear();
    refresh();
}

bool ReviewHistory::isClean() const {
    return m_stack.isClean();
}

void ReviewHistory::setClean() {
    m_stack.setClean();
}

// An undo raises it as well, so two equal readings mean the stack's index has not moved in
// between.
quint64 ReviewHistory::revision() const {
    return m_revision;
}

void ReviewHistory::setLocked(bool locked) {
    if (m_locked == locked)
        return;
    m_locked = locked;
    refresh();
}

void ReviewHistory::push(PagesEdit::Kind kind, const QString& text, std::vector<PageSnapshot> before,
                         std::vector<PageSnapshot> after) {
    // The stack owns the command and runs its redo at once, so the target receives the after
    // snapshots again even when the edit is already in place. Commands that had been undone are
    // dropped.
    m_stack.push(new PagesEdit(m_target, kind, text, std::move(before), std::move(after)));
}

void ReviewHistory::turned(const PageSnapshot& before, const PageSnapshot& after) {
    push(PagesEdit::Kind::turn, turnText(after.page.index), {before}, {after});
}

void ReviewHistory::typed(const std::vector<PageSnapshot>& before, const std::vector<PageSnapshot>& after) {
    if (after.empty())
        return;
    // The first page's type names the whole set in the text, so the pages are expected to have
    // been given the same one.
    push(PagesEdit::Kind::type, typeText(after, after.front().page.type), before, after);
}

void ReviewHistory::excluded(const PageSnapshot& before, const PageSnapshot& after) {
    push(PagesEdit::Kind::exclusion, exclusionText(after.page), {before}, {after});
}

void ReviewHistory::titled(const PageSnapshot& before, const PageSnapshot& after) {
    // The title kind is what lets this join a turn of the same page pushed just before; the joined
    // command keeps the turn's text. Otherwise it stands as its own edit, worded like a choice of
    // type.
    push(PagesEdit::Kind::title, typeText({after}, after.page.type), {before}, {after});
}

void ReviewHistory::vehicleEdited(const QString& before, const QString& after) {
    // An unchanged name must not add an undo step; a changed one may still merge into the name
    // edit before it.
    if (before != after)
        m_stack.push(new VehicleEdit(m_target, before, after));
}

void ReviewHistory::tilted(const PageSnapshot& before, const PageSnapshot& after) {
    push(PagesEdit::Kind::tilt, tiltText(after.page.index), {before}, {after});
}

QString ReviewHistory::tiltText(int index) {
    return QStringLiteral("Redresser la page %1").arg(index + 1);
}

QString ReviewHistory::turnText(int index) {
    return QStringLiteral("Tourner la page %1").arg(index + 1);
}

// One page with index 2 gives "Classer la page 3 en" and the name; four pages give "Renommer 4
// pages en" and the name. The name is filled in last, so a percent sign in it is not taken for a
// placeholder.
QString ReviewHistory::typeText(const std::vector<PageSnapshot>& pages, const QString& name) {
    if (pages.size() == 1)
        return QStringLiteral("Classer la page %1 en %2").arg(pages.front().page.index + 1).arg(name);
    return QStringLiteral("Renommer %1 pages en %2").arg(pages.size()).arg(name);
}

QString ReviewHistory::exclusionText(const PageState& after) {
    // The record after the edit tells the direction: excluded now means the page was set aside,
    // otherwise it was brought back.
    return (after.excluded ? QStringLiteral("Écarter la page %1") : QStringLiteral("Rétablir la page %1"))
        .arg(after.index + 1);
}

} // namespace folvan
