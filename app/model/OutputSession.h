#pragma once

#include "model/OutputListModel.h"
#include "model/RunFolder.h"

#include <FolvanCore/OutputPdf.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <stop_token>
#include <vector>

namespace folvan {

class AppModel;

namespace test {
struct ModelAccess;
}

// The PDFs of the review: written into the session folder on the worker, saved into a folder the
// user chooses, shown in the file manager. Knows whether work would be lost by opening another scan.
// Lives on the main thread.
class OutputSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the model")
    Q_PROPERTY(folvan::OutputListModel* list READ list CONSTANT)

  public:
    explicit OutputSession(AppModel& root);
    ~OutputSession() override; // removes the session folder

    // The application's version that generation logs with the corrections; "" (the default) logs "?".
    void setVersion(const QString& version);
    OutputListModel* list() const;
    const std::vector<OutputPdf>& outputs() const;
    // Whether opening another scan would lose work: edits made since the scan was read or the set
    // was last saved, or PDFs written but not yet saved into a folder.
    bool unsavedWork() const;

    // Writes one PDF per document when the review is ready, then shows the result.
    Q_INVOKABLE void generate();
    // Asks for a folder, starting in the last one saved to, and copies the PDFs into it.
    Q_INVOKABLE void saveAll();
    // Shows the PDFs in the file manager.
    Q_INVOKABLE void revealAll();

  signals:
    void outputsChanged();
    // The PDFs were saved into a folder.
    void setSaved();

  private:
    friend class AppModel;
    friend class ScanOpener;
    friend struct test::ModelAccess;

    // A new scan: no PDFs yet.
    void clear();
    void setOutputs(std::vector<OutputPdf> outputs);

    AppModel& m_root;
    OutputListModel* m_list;
    std::vector<OutputPdf> m_outputs;
    QString m_version = QStringLiteral("?");
    // The folder of this run's PDFs, under the temporary folder, and its lock, which the next start
    // reads should this run be killed.
    RunFolder m_run;
    const QString m_session;
    std::stop_source m_stop;
    // PDFs written since the last save into a folder.
    bool m_unsaved = false;
    QString m_saveFolder;
};

} // namespace folvan
