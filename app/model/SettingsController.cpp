/*
 * Backs a settings view with copies of the preferences and with the correction log. A setter
 * writes the preference first, then updates its copy and signals only if the value differs.
 * Counting and exporting the log go through runInBackground, whose second function brings the
 * result back into the controller's members; clearing runs directly in the call. The log is opened
 * anew from the folder for each operation, so no log object is shared between threads here.
 */
#include "model/SettingsController.h"

#include "model/Preferences.h"
#include "platform/Background.h"
#include "platform/PlatformServices.h"

#include <FolvanCore/CorrectionLog.h>
#include <FolvanCore/Error.h>

#include <QFileInfo>
#include <exception>
#include <utility>

namespace folvan {

SettingsController::SettingsController(PlatformServices* platform, QString folder, QString version,
                                       QObject* parent)
    : QObject(parent), m_platform(platform), m_folder(std::move(folder)), m_version(std::move(version)),
      m_searchableText(Preferences::searchableText()), m_scanFolder(Preferences::scanFolder()),
      m_moveSorted(Preferences::moveSortedScans()) {
    // The count stays at 0 until this first reading delivers its result.
    readCount();
}

void SettingsController::setSearchableText(bool on) {
    // A choice that could not be written is still shown and signalled; the message tells the user
    // it was not kept.
    if (!Preferences::setSearchableText(on))
        setMessage(notSaved());
    showSearchableText(on);
}

void SettingsController::chooseScanFolder() {
    const QString folder =
        m_platform->chooseFolder(QStringLiteral("Choisissez le dossier où le scanner dépose ses PDF."),
                                 QStringLiteral("Surveiller ce dossier"), m_scanFolder);
    // An empty answer must stop here: passed on, it would mean "watch no folder", as in
    // forgetScanFolder().
    if (!folder.isEmpty())
        setScanFolder(folder);
}

void SettingsController::forgetScanFolder() {
    setScanFolder({});
}

void SettingsController::setScanFolder(const QString& folder) {
    // Written before the comparison, so choosing the same folder again retries a write that failed
    // earlier.
    if (!Preferences::setScanFolder(folder))
        setMessage(notSaved());
    if (folder == m_scanFolder)
        return;
    m_scanFolder = folder;
    emit scanFolderChanged(folder);
}

void SettingsController::setMoveSorted(bool on) {
    if (!Preferences::setMoveSortedScans(on))
        setMessage(notSaved());
    if (on == m_moveSorted)
        return;
    m_moveSorted = on;
    emit moveSortedChanged(on);
}

QString SettingsController::notSaved() {
    return QStringLiteral(
        "Ce choix n’a pas pu être enregistré : le fichier des réglages ne peut pas être écrit.");
}

// Changes only the copy and never writes the preference, so refresh() can use it to show a value
// just read.
void SettingsController::showSearchableText(bool on) {
    if (on == m_searchableText)
        return;
    m_searchableText = on;
    emit searchableTextChanged(on);
}

QString SettingsController::versionText() const {
    return QStringLiteral("Folvan ") + m_version;
}

void SettingsController::readCount() {
    // A long log takes a while to read: the count follows when it is known, and only the last
    // reading asked for counts.
    const int reading = ++m_readings;
    // The folder is captured by copy, so the work in the background does not touch the controller.
    runInBackground(
        this, [folder = m_folder] { return CorrectionLog(folder).count(); },
        [this, reading](int count) {
            if (reading == m_readings)
                setCount(count);
        });
}

void SettingsController::refresh() {
    readCount();
    // The other settings view may have changed it.
    showSearchableText(Preferences::searchableText());
}

void SettingsController::reset() {
    refresh();
    setMessage({});
}

void SettingsController::exportLog() {
    const QString path = m_platform->chooseSaveJson(proposedName(QDate::currentDate()));
    // No file was chosen: the message shown before stays.
    if (path.isEmpty())
        return;
    struct Exported {
        CorrectionLog::Tally tally;
        QString error; // "" when the file was written
    };
    runInBackground(
        this,
        [folder = m_folder, path] {
            // An exception is turned into text where it is thrown, so a single plain value comes
            // back: either a tally or an error. The tally means something only when the error is
            // empty.
            try {
                return Exported{CorrectionLog(folder).exportTo(path), {}};
            } catch (...) {
                return Exported{{}, Error::of(std::current_exception()).message()};
            }
        },
        [this, path](const Exported& exported) {
            setMessage(exported.error.isEmpty()
                           ? exportedText(QFileInfo(path).fileName(), exported.tally.skipped)
                           : exported.error);
        });
}

QString SettingsController::exportedText(const QString& fileName, int skipped) {
    QString text = QStringLiteral("Corrections exportées dans ") + fileName +
                   QStringLiteral(". Envoyez ce fichier à l’équipe qui développe Folvan : il sert à "
                                  "améliorer la reconnaissance des documents.");
    // Nothing is added for 0; 1 has its own singular sentence, and 3 gives "3 lignes illisibles".
    if (skipped == 1)
        text += QStringLiteral(" 1 ligne illisible du journal a été laissée de côté.");
    else if (skipped > 1)
        text += QStringLiteral(" %1 lignes illisibles du journal ont été laissées de côté.").arg(skipped);
    return text;
}

void SettingsController::clear() {
    try {
        CorrectionLog(m_folder).clear();
    } catch (const std::exception&) {
        // The count below still shows the old number: that is how a failed clearing shows.
    }
    // Done after a failure as well, since the number read back is the only sign of it. The count
    // follows later from the background, while the message of an earlier export goes at once.
    refresh();
    setMessage({});
}

QString SettingsController::countText(int count) {
    if (count == 0)
        return QStringLiteral("Aucune correction enregistrée");
    if (count == 1)
        return QStringLiteral("1 correction enregistrée");
    return QString::number(count) + QStringLiteral(" corrections enregistrées");
}

QString SettingsController::proposedName(const QDate& today) {
    // The ISO form puts the year first and pads month and day, so the files sort by date, and it
    // contains no slash that a file name could not hold.
    return QStringLiteral("Folvan-corrections-") + today.toString(Qt::ISODate) + QStringLiteral(".json");
}

void SettingsController::setCount(int count) {
    if (count == m_count)
        return;
    // countText() is derived from m_count, so both properties change together and both need their
    // signal.
    m_count = count;
    emit countChanged();
    emit countTextChanged();
}

void SettingsController::setMessage(const QString& message) {
    // The same text twice in a row, such as two choices that could not be written, is signalled
    // once.
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}

} // namespace folvan
