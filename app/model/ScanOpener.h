#pragma once

#include "model/ReadingPace.h"

#include <FolvanCore/Dossier.h>
#include <FolvanCore/Naming.h>
#include <FolvanCore/PageState.h>

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace folvan {

class AppModel;

namespace test {
struct ModelAccess;
}

// Choosing and reading a scan: the PDF panel, the question asked before opening over unsaved work,
// the reading on the worker with its progress and time left, and its cancellation. A scan read
// replaces the review's pages and empties the outputs in one step. Lives on the main thread.
class ScanOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the model")
    // Share of the pages analysed before the one being read, 0..1; written only while reading.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // The file's name, then "Analyse de la page n sur total".
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    // While reading, from the second page on: "Environ 40 s restantes", "Moins de 5 s restantes".
    Q_PROPERTY(QString timeLeft READ timeLeft NOTIFY timeLeftChanged)
    // The open scan's file name with extension, "" when none.
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY sourceNameChanged)
    // While a scan waits to be opened over unsaved work: "Les corrections de « NAME » seront
    // perdues."; "" otherwise. answer() settles it.
    Q_PROPERTY(QString question READ question NOTIFY questionChanged)
    // While a scan locked by a password waits for it: what the password field says ("« NAME » est
    // protégé par un mot de passe.", then "Ce mot de passe n’ouvre pas le PDF."); "" otherwise.
    // unlock() or dropPassword() settles it.
    Q_PROPERTY(QString passwordRequest READ passwordRequest NOTIFY passwordRequestChanged)

  public:
    explicit ScanOpener(AppModel& root);
    ~ScanOpener() override;

    double progress() const { return m_progress; }
    QString progressText() const { return m_progressText; }
    QString timeLeft() const { return m_timeLeft; }
    QString sourceName() const;
    QString question() const;
    QString passwordRequest() const { return m_passwordRequest; }

    // Asks for a PDF, starting in the folder of the last scan given, and opens it.
    Q_INVOKABLE void choose();
    // A local path or a "file:" URL, whose escapes may hold any bytes of a file name. Over unsaved
    // work it only asks (question).
    Q_INVOKABLE void open(const QString& location);
    // The user's answer to the question: true opens the waiting scan, false keeps the review.
    Q_INVOKABLE void answer(bool confirmed);
    // Reads the locked scan again with this password, used for reading only and kept nowhere.
    Q_INVOKABLE void unlock(const QString& password);
    // The user gave up the locked scan: the model stays as it was.
    Q_INVOKABLE void dropPassword();
    // Stops the running reading: the model is at once as it was before the reading started.
    Q_INVOKABLE void cancel();

  signals:
    void progressChanged();
    void progressTextChanged();
    void timeLeftChanged();
    void sourceNameChanged();
    void questionChanged();
    void passwordRequestChanged();
    // A scan was read and is under review; `path` is its file as the file system names it.
    void scanRead(const QByteArray& path);
    // The scan at `path` could not be read, for `reason` (French).
    void readingFailed(const QByteArray& path, const QString& reason);

  private:
    friend class AppModel;
    friend struct test::ModelAccess;

    // Reads the scan at a location (FileLocation): the review stays until it has been read.
    void read(const QString& location, const QString& password = {});
    void setPasswordRequest(const QString& value);
    // The last step of a successful reading: the review's dossier, pages, thumbnails and common name
    // together, the first page selected, the outputs emptied, `busy` released, the review shown.
    void apply(std::shared_ptr<Dossier> dossier, std::vector<PageState> pages, QHash<int, QImage> thumbs,
               const Naming::VehicleProposal& vehicle);
    void setProgress(double value);
    void setProgressText(const QString& value);
    void setTimeLeft(const QString& value);

    AppModel& m_root;
    double m_progress = 0;
    QString m_progressText;
    QString m_timeLeft;
    QString m_sourceName;
    ReadingPace m_pace;
    // The stop of the running reading, and the stage it started from.
    std::stop_source m_stop;
    int m_from = 0;
    // The scan waiting for the user's answer; the folder of the last scan given to open().
    std::optional<QString> m_waiting;
    QString m_folder;
    // The locked scan waiting for its password.
    QString m_locked;
    QString m_passwordRequest;
};

} // namespace folvan
