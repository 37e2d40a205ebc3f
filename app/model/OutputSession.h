#pragma once

#include "model/OutputListModel.h"
#include "model/RunFolder.h"
#include "model/SetSaving.h"

#include <FolvanCore/OutputPdf.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <stop_token>
#include <vector>

namespace folvan {

class AppModel;

namespace test {
struct ModelAccess;
}

// The PDFs of the review: written into the session folder on the worker, saved into a folder the
// user chooses, shown in the file manager. Knows whether work would be lost by opening another scan
// or by quitting, and asks before quitting over it. Lives on the main thread.
//
// The saved-files line stays in the status only while it holds: an edit of the review takes it
// away. Saving marks the review's edits saved only when the set holds them all: edits made while
// the set was being written stay unsaved.
class OutputSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the model")
    Q_PROPERTY(folvan::OutputListModel* list READ list CONSTANT)
    // While quitting waits over unsaved work: "Les corrections de « NAME » et les PDF non
    // enregistrés seront perdus."; "" otherwise. answerQuit() settles it.
    Q_PROPERTY(QString quitQuestion READ quitQuestion NOTIFY quitQuestionChanged)
    // While saving waits for the user's choice about names already taken in the folder: what the
    // folder holds (SetSaving::question); "" otherwise. answerSave() settles it.
    Q_PROPERTY(QString saveQuestion READ saveQuestion NOTIFY saveQuestionChanged)
    // The button of that question that saves without numbered copies; "" = none (SetSaving).
    Q_PROPERTY(QString replaceLabel READ replaceLabel NOTIFY saveQuestionChanged)

  public:
    enum class SaveAnswer { Cancel, Replace, KeepBoth };
    Q_ENUM(SaveAnswer)

    explicit OutputSession(AppModel& root);
    ~OutputSession() override; // removes the session folder

    // The application's version that generation logs with the corrections; "" (the default) logs "?".
    void setVersion(const QString& version);
    OutputListModel* list() const;
    const std::vector<OutputPdf>& outputs() const;
    // Whether opening another scan would lose work: edits made since the scan was read or the set
    // was last saved, or PDFs written but not yet saved into a folder.
    bool unsavedWork() const;
    QString quitQuestion() const;
    QString saveQuestion() const;
    QString replaceLabel() const;

    // Writes one PDF per document when the review is ready, then shows the result.
    Q_INVOKABLE void generate();
    // Asks for a folder, starting in the last one saved to, and copies the PDFs into it.
    Q_INVOKABLE void saveAll();
    // The user's choice about the names taken: Replace, KeepBoth or Cancel.
    Q_INVOKABLE void answerSave(folvan::OutputSession::SaveAnswer answer);
    // Shows the PDFs in the file manager.
    Q_INVOKABLE void revealAll();
    // Whether the window may close now. Over unsaved work it asks first (quitQuestion) and says no;
    // once the user has confirmed, yes.
    Q_INVOKABLE bool mayQuit();
    // The user's answer to quitQuestion: true confirms quitting (quitConfirmed), false stays.
    Q_INVOKABLE void answerQuit(bool confirmed);

  signals:
    void outputsChanged();
    void quitQuestionChanged();
    void saveQuestionChanged();
    // The user chose to quit over unsaved work: the window closes.
    void quitConfirmed();
    // The PDFs were saved into a folder.
    void setSaved();

  private:
    friend class AppModel;
    friend class ScanOpener;
    friend struct test::ModelAccess;

    // A new scan: no PDFs yet.
    void clear();
    void setOutputs(std::vector<OutputPdf> outputs);
    // Copies the set as planned on the worker, then tells what was written.
    void copy(SetSaving::Plan plan, SetSaving::Choice choice, const QString& status);
    void setStatusLine(const QString& line);

    AppModel& m_root;
    OutputListModel* m_list;
    std::vector<OutputPdf> m_outputs;
    QString m_version = QStringLiteral("?");
    // The folder of this run's PDFs, under the temporary folder, and its lock, which the next start
    // reads should this run be killed.
    RunFolder m_run;
    const QString m_session;
    std::stop_source m_stop;
    // The start of the run: a temporary file older than it, unlocked, was left by a crash.
    const QDateTime m_started = QDateTime::currentDateTimeUtc();
    // PDFs written since the last save into a folder.
    bool m_unsaved = false;
    // The review's revision the outputs were written from (ReviewHistory::revision).
    quint64 m_outputsRevision = 0;
    QString m_saveFolder;
    // The saved-files line this room put in the status; "" when the status holds another.
    QString m_statusLine;
    // A save waiting for the user's choice, and the status line it came over.
    std::optional<SetSaving::Plan> m_pendingSave;
    QString m_statusBeforeSave;
    bool m_quitAsked = false;
    bool m_quitConfirmed = false;
};

} // namespace folvan
