/*
 * Takes a review through generation, saving and quitting. generate() and the saving steps hand
 * work to the root's job runner and apply each outcome back on the owner's thread, with the root's
 * busy flag set meanwhile. saveAll() first plans the copy; a plan that has to ask is parked in
 * m_pendingSave until answerSave(), otherwise copy() follows at once. The revision noted at
 * generation decides whether a successful save may mark the review's history clean.
 */
#include "model/OutputSession.h"

#include "model/AppModel.h"
#include "model/GenerationJob.h"
#include "model/JobRunner.h"
#include "model/SetSaving.h"
#include "platform/PlatformServices.h"

#include <FolvanCore/CorrectionLog.h>
#include <FolvanCore/Naming.h>

#include <QDir>
#include <QPointer>
#include <QUuid>
#include <utility>

namespace folvan {

namespace {

QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// m_run is declared before m_session, so the run folder's path exists by the time it is copied
// here.
OutputSession::OutputSession(AppModel& root)
    : QObject(&root), m_root(root), m_list(new OutputListModel(this)), m_run(QDir::tempPath()),
      m_session(m_run.path()) {
    // What the last save said is no longer so once the review changes.
    connect(root.review()->history(), &ReviewHistory::edited, this, [this] {
        // The status is emptied only if it still shows the line set here; a message put there
        // since by other code stays.
        if (!m_statusLine.isEmpty() && m_root.status() == m_statusLine)
            m_root.setStatus(QString());
        m_statusLine.clear();
    });
}

// The program ends without waiting for the rest of a generation; the root's worker is gone before
// the rooms, so nothing writes into the folder any more when the run folder removes it.
OutputSession::~OutputSession() = default;

void OutputSession::setVersion(const QString& version) {
    m_version = version.isEmpty() ? QStringLiteral("?") : version;
}

OutputListModel* OutputSession::list() const {
    return m_list;
}

const std::vector<OutputPdf>& OutputSession::outputs() const {
    return m_outputs;
}

bool OutputSession::unsavedWork() const {
    // m_unsaved counts only while there are outputs; edits in the history count on their own.
    return !m_root.review()->history()->isClean() || (!m_outputs.empty() && m_unsaved);
}

QString OutputSession::quitQuestion() const {
    if (!m_quitAsked)
        return {};
    return QStringLiteral("Les corrections de « %1 » et les PDF non enregistrés seront perdus.")
        .arg(m_root.opener()->sourceName());
}

QString OutputSession::saveQuestion() const {
    return m_pendingSave ? SetSaving::question(*m_pendingSave) : QString();
}

QString OutputSession::replaceLabel() const {
    return m_pendingSave ? SetSaving::replaceLabel(*m_pendingSave) : QString();
}

// Called again while the question is open, this still says no but does not signal a second time.
// Once the user has confirmed, m_quitConfirmed makes it say yes from then on.
bool OutputSession::mayQuit() {
    if (m_quitConfirmed || !unsavedWork())
        return true;
    if (!m_quitAsked) {
        m_quitAsked = true;
        emit quitQuestionChanged();
    }
    return false;
}

void OutputSession::answerQuit(bool confirmed) {
    if (!m_quitAsked)
        return;
    m_quitAsked = false;
    // Signalled after the flag drops, so quitQuestion() already reads as empty; quitConfirmed
    // comes last, when mayQuit() already says yes.
    emit quitQuestionChanged();
    if (confirmed) {
        m_quitConfirmed = true;
        emit quitConfirmed();
    }
}

void OutputSession::clear() {
    setOutputs({});
    m_unsaved = false;
    // The exchange empties the pending plan and tells whether there was one, so the signal is sent
    // only when a question really disappears.
    if (std::exchange(m_pendingSave, std::nullopt))
        emit saveQuestionChanged();
}

void OutputSession::setOutputs(std::vector<OutputPdf> outputs) {
    if (outputs == m_outputs)
        return;
    m_outputs = std::move(outputs);
    m_list->setOutputs(m_outputs);
    emit outputsChanged();
}

void OutputSession::generate() {
    ReviewSession& review = *m_root.review();
    if (!review.canGenerate() || !review.dossier())
        return;
    // A new source for each run gives the job a token that no stop request has touched yet.
    m_stop = std::stop_source();
    // Edits made from here on are not in the files.
    const quint64 revision = review.history()->revision();
    // The fresh identifier gives each generation its own subfolder of the run folder, so a new set
    // does not write over the files of the previous one.
    GenerationJob job{review.dossier(),
                      review.pages(),
                      Naming::trimmed(m_root.vehicle()),
                      m_session + QLatin1Char('/') + newUuid(),
                      m_version,
                      CorrectionLog::defaultFolder(),
                      review.searchableText() ? review.textReading().text() : SearchableText{false, {}},
                      m_stop.get_token()};
    // Writing reads what is still missing itself.
    review.textReading().setPaused(true);
    m_root.setBusy(true);
    m_root.setStatus(QStringLiteral("Création des PDF…"));
    m_root.jobs().run(std::move(job), [this, revision](const GenerationJob::Outcome& outcome) {
        if (outcome.failure) {
            m_root.setError(outcome.failure->message());
        } else {
            // On failure this branch is skipped, so the previous outputs, their unsaved mark and
            // their revision stay as they were.
            setOutputs(outcome.outputs);
            m_unsaved = true;
            m_outputsRevision = revision;
            m_root.setStage(AppModel::Stage::Result);
        }
        m_root.setStatus(QString());
        m_root.setBusy(false);
        m_root.review()->textReading().setPaused(false);
    });
}

void OutputSession::saveAll() {
    // A save waiting for its answer blocks another, so m_pendingSave is not replaced under an open
    // question.
    if (m_root.busy() || m_pendingSave)
        return;
    const QString folder =
        m_root.platform().chooseFolder(QStringLiteral("Choisissez le dossier pour vos PDF."),
                                       QStringLiteral("Enregistrer ici"), m_saveFolder);
    // An empty folder ends the save before the busy flag or the status has changed.
    if (folder.isEmpty())
        return;
    m_saveFolder = folder;
    // Kept before the progress text replaces it, so that it can come back if the plan has to ask
    // or the copy fails.
    m_statusBeforeSave = m_root.status();
    m_root.setBusy(true);
    m_root.setStatus(QStringLiteral("Enregistrement des PDF…"));
    // The worker gets its own copies of the outputs, folder and start time, and so reads no member
    // of this object.
    m_root.jobs().run([outputs = m_outputs, folder,
                       started = m_started] { return SetSaving::plan(outputs, folder, started); },
                      [this](const SetSaving::Plan& plan) {
                          // With nothing to ask, the busy flag stays set from planning through
                          // copying; copy() clears it when its outcome is applied.
                          if (!plan.asks()) {
                              copy(plan, SetSaving::Choice::keepBoth, m_statusBeforeSave);
                              return;
                          }
                          // The user chooses for the whole set; nothing runs meanwhile.
                          m_root.setStatus(m_statusBeforeSave);
                          m_root.setBusy(false);
                          m_pendingSave = plan;
                          emit saveQuestionChanged();
                      });
}

void OutputSession::answerSave(SaveAnswer answer) {
    // Taking the plan out first closes the question whatever the answer, and makes a second answer
    // return without effect.
    std::optional<SetSaving::Plan> plan = std::exchange(m_pendingSave, std::nullopt);
    if (!plan)
        return;
    emit saveQuestionChanged();
    // A set written again meanwhile is not the one the question was about.
    if (answer == SaveAnswer::Cancel || m_root.busy() || plan->outputs != m_outputs)
        return;
    m_root.setBusy(true);
    // Read before the progress text is set; copy() restores it if saving fails.
    const QString status = m_root.status();
    m_root.setStatus(QStringLiteral("Enregistrement des PDF…"));
    copy(std::move(*plan),
         answer == SaveAnswer::Replace ? SetSaving::Choice::replace : SetSaving::Choice::keepBoth, status);
}

void OutputSession::copy(SetSaving::Plan plan, SetSaving::Choice choice, const QString& status) {
    // Copied before the plan is moved into the worker's lambda, because the lambda that applies
    // the outcome still needs the folder.
    const QString folder = plan.folder;
    m_root.jobs().run([plan = std::move(plan), choice] { return SetSaving::save(plan, choice); },
                      [this, folder, status](const SetSaving::Outcome& outcome) {
                          // The list shows where each file now is, repeat numbers included.
                          m_list->setSaved(outcome.paths);
                          m_root.setBusy(false);
                          if (outcome.failure) {
                              // After a failure m_unsaved and the history are left alone, so the
                              // work still counts as unsaved.
                              m_root.setStatus(status);
                              m_root.setError(SetSaving::failureText(outcome));
                              return;
                          }
                          setStatusLine(SetSaving::savedText(outcome, folder));
                          m_unsaved = false;
                          // The saved files hold the edits made up to their writing, and no later.
                          ReviewHistory* history = m_root.review()->history();
                          // If the set was written at revision 7 and edits have since moved the
                          // history to 8, it is not marked clean and unsavedWork() remains true.
                          if (history->revision() == m_outputsRevision)
                              history->setClean();
                          emit setSaved();
                      });
}

void OutputSession::setStatusLine(const QString& line) {
    // Remembered here so that the handler connected in the constructor can recognise the line and
    // take it away at the next edit.
    m_statusLine = line;
    m_root.setStatus(line);
}

void OutputSession::revealAll() {
    QStringList paths;
    for (const QString& path : m_list->paths())
        paths.append(path);
    // The guarded pointer covers an answer that arrives after this object is gone; it is then
    // ignored.
    m_root.platform().reveal(paths, [session = QPointer<OutputSession>(this)](bool shown) {
        if (session && !shown)
            session->m_root.setError(QStringLiteral("Aucun gestionnaire de fichiers n’a répondu. Enregistrez "
                                                    "les PDF avec « Enregistrer dans un dossier… »."));
    });
}

} // namespace folvan
