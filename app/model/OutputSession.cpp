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

OutputSession::OutputSession(AppModel& root)
    : QObject(&root), m_root(root), m_list(new OutputListModel(this)), m_run(QDir::tempPath()),
      m_session(m_run.path()) {}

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
    return !m_root.review()->history()->isClean() || (!m_outputs.empty() && m_unsaved);
}

void OutputSession::clear() {
    setOutputs({});
    m_unsaved = false;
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
    m_stop = std::stop_source();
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
    m_root.jobs().run(std::move(job), [this](const GenerationJob::Outcome& outcome) {
        if (outcome.failure) {
            m_root.setError(*outcome.failure);
        } else {
            setOutputs(outcome.outputs);
            m_unsaved = true;
            m_root.setStage(AppModel::Stage::Result);
        }
        m_root.setStatus(QString());
        m_root.setBusy(false);
        m_root.review()->textReading().setPaused(false);
    });
}

void OutputSession::saveAll() {
    if (m_root.busy())
        return;
    const QString folder =
        m_root.platform().chooseFolder(QStringLiteral("Choisissez le dossier pour vos PDF."),
                                       QStringLiteral("Enregistrer ici"), m_saveFolder);
    if (folder.isEmpty())
        return;
    m_saveFolder = folder;
    const QString status = m_root.status();
    m_root.setBusy(true);
    m_root.setStatus(QStringLiteral("Enregistrement des PDF…"));
    m_root.jobs().run([outputs = m_outputs, folder] { return SetSaving::save(outputs, folder); },
                      [this, folder, status](const SetSaving::Outcome& outcome) {
                          // The list shows the names the files were written with, repeat numbers included.
                          m_list->setSaved(outcome.written);
                          m_root.setBusy(false);
                          if (outcome.failure) {
                              m_root.setStatus(status);
                              m_root.setError(*outcome.failure);
                          } else {
                              m_root.setStatus(SetSaving::savedText(outcome.copied, folder));
                              // The saved files hold every edit made so far.
                              m_unsaved = false;
                              m_root.review()->history()->setClean();
                              emit setSaved();
                          }
                      });
}

void OutputSession::revealAll() {
    QStringList paths;
    for (const QString& path : m_list->paths())
        paths.append(path);
    m_root.platform().reveal(paths, [session = QPointer<OutputSession>(this)](bool shown) {
        if (session && !shown)
            session->m_root.setError(QStringLiteral("Aucun gestionnaire de fichiers n’a répondu. Enregistrez "
                                                    "les PDF avec « Enregistrer dans un dossier… »."));
    });
}

} // namespace folvan
