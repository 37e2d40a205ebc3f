/*
 * Takes a scan from the user's choice to the review. A location reaches read() directly from
 * open(), through answer() when unsaved work stands in the way, or through unlock() when the file
 * needs a password. read() puts the model in the Reading stage and hands a ReadingJob to the job
 * runner, whose outcome ends in apply(), in an error or in a password request. Each reading has
 * its own stop token, which its progress reports and its outcome check on arrival, so whatever
 * comes late from a cancelled reading changes nothing. The root's busy flag, set in read(), is
 * released by apply(), by a failure or by cancel().
 */
#include "model/ScanOpener.h"

#include "model/AppModel.h"
#include "model/JobRunner.h"
#include "model/ReadingJob.h"
#include "platform/FileLocation.h"
#include "platform/PlatformServices.h"

#include <FolvanCore/Naming.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace folvan {

ScanOpener::ScanOpener(AppModel& root) : QObject(&root), m_root(root) {}

ScanOpener::~ScanOpener() {
    // The program ends without waiting for the rest of a reading.
    m_stop.request_stop();
}

QString ScanOpener::sourceName() const {
    return m_sourceName;
}

QString ScanOpener::question() const {
    // The text names the open scan, whose corrections are at stake, not the one that waits.
    if (!m_waiting)
        return {};
    return QStringLiteral("Les corrections de « %1 » seront perdues.").arg(m_sourceName);
}

void ScanOpener::choose() {
    if (m_root.busy())
        return;
    const QString path = m_root.platform().choosePdf(m_folder);
    if (!path.isEmpty())
        open(path);
}

void ScanOpener::open(const QString& location) {
    if (m_root.busy())
        return;
    if (m_root.output()->unsavedWork()) {
        // Looked at before m_waiting is overwritten. The question depends only on the open scan's
        // name, so a second location replaces the first without changing the text, and no signal
        // is due.
        const bool asked = m_waiting.has_value();
        m_waiting = location; // the latest scan given waits
        if (!asked)
            emit questionChanged();
        return;
    }
    read(location);
}

void ScanOpener::answer(bool confirmed) {
    // Emptied before the signal, so that question() already gives "" to whoever reads it then, and
    // a second answer finds nothing to open.
    const std::optional<QString> location = std::exchange(m_waiting, std::nullopt);
    if (!location)
        return;
    emit questionChanged();
    // Work may have begun since the question was asked; the waiting scan is then dropped, not kept
    // for later.
    if (confirmed && !m_root.busy())
        read(*location);
}

void ScanOpener::unlock(const QString& password) {
    // A wrong password fills m_locked again when the new reading fails. The request is emptied
    // first, so the same refusal twice in a row still counts as a change and is signalled.
    const QString location = std::exchange(m_locked, QString());
    setPasswordRequest(QString());
    if (!location.isEmpty() && !m_root.busy())
        read(location, password);
}

void ScanOpener::dropPassword() {
    m_locked.clear();
    setPasswordRequest(QString());
}

void ScanOpener::setPasswordRequest(const QString& value) {
    if (value != m_passwordRequest) {
        m_passwordRequest = value;
        emit passwordRequestChanged();
    }
}

// Does not check busy() itself: open(), answer() and unlock() do so before calling.
void ScanOpener::read(const QString& location, const QString& password) {
    const NativePath file{FileLocation::toNative(location)};
    const QString path = QFile::decodeName(file.bytes); // for showing and naming
    m_folder = QFileInfo(path).absolutePath();
    const AppModel::Stage previous = m_root.stage();
    // Reading is no stage to go back to, so Home stands in for it. The stage is held as an int
    // because the header only forward-declares AppModel and cannot name its enum.
    m_from = static_cast<int>(previous == AppModel::Stage::Reading ? AppModel::Stage::Home : previous);
    // A stop once requested cannot be withdrawn, so each reading needs a new source. Callbacks of
    // an earlier reading keep their own token, which stays stopped.
    m_stop = std::stop_source();
    const std::stop_token stop = m_stop.get_token();
    m_root.setBusy(true);
    m_root.review()->textReading().setPaused(true); // the scan has every core
    m_root.setStage(AppModel::Stage::Reading);
    setProgress(0);
    setProgressText(QFileInfo(path).fileName());
    m_pace = ReadingPace();
    setTimeLeft(QString());

    // Progress reports are posted to the main thread; the scan never waits for them. Each carries
    // the moment its page began, for the pace.
    QElapsedTimer clock;
    // Started before the lambda copies it: the copy keeps this starting point, so elapsed() counts
    // from the beginning of the reading.
    clock.start();
    auto progress = [this, clock, stop](int done, int total) {
        const qint64 msecs = clock.elapsed();
        QMetaObject::invokeMethod(
            this,
            [this, done, total, msecs, stop]() {
                // Checked on arrival, since a report queued before cancel() can be delivered after
                // it.
                if (stop.stop_requested())
                    return;
                setTimeLeft(m_pace.pageBegins(done, total, msecs));
                // `done` is the page now beginning, counted from 1: page 3 of 12 gives 2/12, about
                // 0.17.
                setProgress(static_cast<double>(done - 1) / total);
                setProgressText(QStringLiteral("Analyse de la page %1 sur %2").arg(done).arg(total));
            },
            Qt::QueuedConnection);
    };
    m_root.jobs().run(ReadingJob{file, progress, stop, password}, [this, file, path, location,
                                                                   stop](const ReadingJob::Outcome& outcome) {
        // Another reading may have begun since the cancellation; going on would release its busy
        // flag and change its stage.
        if (stop.stop_requested())
            return; // cancelled: the model went back at once
        if (outcome.failure) {
            m_root.review()->textReading().setPaused(false);
            m_root.setBusy(false);
            m_root.setStage(static_cast<AppModel::Stage>(m_from));
            const Error::Code code = outcome.failure->code();
            // The location is kept as it was given, because unlock() passes it through read()
            // again. This branch neither sets an error nor emits readingFailed.
            if (code == Error::Code::locked || code == Error::Code::wrongPassword) {
                // Asked for rather than refused: the reading starts again with the password.
                m_locked = location;
                setPasswordRequest(code == Error::Code::wrongPassword
                                       ? outcome.failure->message()
                                       : QStringLiteral("« %1 » est protégé par un mot de passe.")
                                             .arg(QFileInfo(path).fileName()));
            } else {
                m_root.setError(outcome.failure->message());
                emit readingFailed(file.bytes, outcome.failure->message());
            }
            return;
        }
        apply(outcome.dossier, outcome.pages, outcome.thumbs, Naming::proposedVehicle(path, outcome.vehicle));
        emit scanRead(file.bytes);
    });
}

// Does not wait for the worker: the model goes back now, and the outcome is dropped when it
// arrives. Outside the Reading stage there is nothing to undo.
void ScanOpener::cancel() {
    if (m_root.stage() != AppModel::Stage::Reading)
        return;
    m_stop.request_stop();
    m_root.review()->textReading().setPaused(false);
    m_root.setBusy(false);
    m_root.setStage(static_cast<AppModel::Stage>(m_from));
}

void ScanOpener::apply(std::shared_ptr<Dossier> dossier, std::vector<PageState> pages,
                       QHash<int, QImage> thumbs, const Naming::VehicleProposal& vehicle) {
    // Read before the dossier is moved away below, after which the pointer would be null. Without
    // a dossier the name is "".
    const QString name = dossier ? QFileInfo(dossier->url()).fileName() : QString();
    m_root.review()->load(std::move(dossier), std::move(pages), std::move(thumbs), vehicle.name);
    m_root.setVehicleProposal(vehicle);
    m_root.output()->clear();
    m_root.setStatus(QString()); // what the last review said is not about this scan
    m_root.setBusy(false);
    m_root.setStage(AppModel::Stage::Review);
    if (name != m_sourceName) {
        m_sourceName = name;
        emit sourceNameChanged();
    }
}

void ScanOpener::setProgress(double value) {
    if (value != m_progress) {
        m_progress = value;
        emit progressChanged();
    }
}

void ScanOpener::setProgressText(const QString& value) {
    if (value != m_progressText) {
        m_progressText = value;
        emit progressTextChanged();
    }
}

void ScanOpener::setTimeLeft(const QString& value) {
    if (value != m_timeLeft) {
        m_timeLeft = value;
        emit timeLeftChanged();
    }
}

} // namespace folvan
