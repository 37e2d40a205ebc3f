/*
 * Holds a draft name for the current page's document and hands it to the review only in apply().
 * setModel() has to come first: it seeds the draft from the current page, and without a model
 * validate() and apply() do nothing. validate() either raises the confirm flag, leaving the draft
 * untouched, or goes straight on to apply().
 */
#include "model/NameEditor.h"

#include "model/AppModel.h"

#include <FolvanCore/DossierError.h>
#include <FolvanCore/Naming.h>

#include <algorithm>
#include <optional>
#include <set>

namespace folvan {

namespace {
bool sameDocument(const QString& a, const QString& b) {
    return Naming::documentKey(a) == Naming::documentKey(b);
}
} // namespace

NameEditor::NameEditor(QObject* parent) : QObject(parent) {}

void NameEditor::setModel(AppModel* model) {
    if (model == m_model)
        return;
    m_model = model;
    const std::optional<PageState> page = m_model ? m_model->review()->current() : std::nullopt;
    // setName() marks the draft as edited, so the flag is cleared after this call and not before
    // it.
    setName(page ? page->type : QString());
    m_edited = false; // the name the sheet opens with is not the user's yet
    emit modelChanged();
    emit groupCountChanged();
    emit previewChanged();
}

void NameEditor::setName(const QString& name) {
    if (name == m_name)
        return;
    // valid() reads m_name, so the old answer is taken before the assignment; validChanged then
    // fires only when the answer flips.
    const bool wasValid = valid();
    m_name = name;
    m_edited = true;
    emit nameChanged();
    if (valid() != wasValid)
        emit validChanged();
    emit previewChanged();
}

void NameEditor::setAll(bool all) {
    if (all == m_all)
        return;
    m_all = all;
    emit allChanged();
}

void NameEditor::setConfirm(bool confirm) {
    if (confirm == m_confirm)
        return;
    m_confirm = confirm;
    emit confirmChanged();
}

int NameEditor::groupCount() const {
    const std::optional<PageState> page = m_model ? m_model->review()->current() : std::nullopt;
    if (!page || page->type.isEmpty())
        return 1;
    // Excluded pages are counted too, unlike in the search for a clash in validate().
    const auto& pages = m_model->review()->pages();
    return static_cast<int>(std::count_if(pages.begin(), pages.end(), [&](const PageState& other) {
        return sameDocument(other.type, page->type);
    }));
}

QString NameEditor::trimmedName() const {
    return Naming::trimmed(m_name);
}

bool NameEditor::valid() const {
    return Naming::valid(trimmedName()) && fits();
}

bool NameEditor::fits() const {
    return Naming::fitsFileName(m_model ? m_model->vehicle() : QString(), trimmedName());
}

QString NameEditor::preview() const {
    if (!m_edited && trimmedName().isEmpty())
        return {}; // nothing typed yet: nothing to correct
    if (Naming::trimmed(m_name).isEmpty())
        return QStringLiteral("Saisissez un nom de document valide.");
    if (const QString problem = Naming::problem(trimmedName()); !problem.isEmpty())
        return problem;
    if (!fits())
        return DossierError(DossierError::Code::nameTooLong).message();
    return Naming::fileName(m_model ? m_model->vehicle() : QString(), trimmedName());
}

// In a group of one, m_all makes no difference: only the current page is renamed.
bool NameEditor::renamesGroup() const {
    return m_all && groupCount() > 1;
}

void NameEditor::validate() {
    const std::optional<PageState> page = m_model ? m_model->review()->current() : std::nullopt;
    if (!page)
        return;
    // With m_all set and pages typed A, A, B, naming the first page B puts both A pages in this
    // set; the B page, unless excluded, then raises the question.
    std::set<int> renamed;
    for (const PageState& other : m_model->review()->pages()) {
        if (other.index == page->index || (renamesGroup() && sameDocument(other.type, page->type)))
            renamed.insert(other.index);
    }
    const QString name = trimmedName();
    for (const PageState& other : m_model->review()->pages()) {
        if (renamed.count(other.index) || other.excluded)
            continue;
        if (sameDocument(other.type, name)) {
            setConfirm(true);
            return;
        }
    }
    apply();
}

void NameEditor::apply() {
    if (!m_model)
        return;
    m_model->review()->setType(trimmedName(), renamesGroup());
    emit applied();
}

} // namespace folvan
