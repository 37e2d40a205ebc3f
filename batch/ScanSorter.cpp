#include "ScanSorter.h"

#include <FolvanCore/Dossier.h>
#include <FolvanCore/FailureMessage.h>
#include <FolvanCore/Naming.h>
#include <FolvanCore/PageOutputs.h>
#include <FolvanCore/PageRecordLine.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace folvan::batch {

namespace {

// A failure that already carries its French message.
struct Refusal {
    QString message;
};

// The scan's folder, created by this run; removed with the files written into it unless kept.
class ClaimedFolder {
  public:
    ClaimedFolder(const QString& out, const QString& name) : m_path(QDir(out).filePath(name)) {
        // mkdir claims the name at once: two runs (or two scans of one run) never share a folder.
        if (::mkdir(QFile::encodeName(m_path).constData(), 0777) != 0) {
            const int error = errno;
            if (error == EEXIST)
                throw Refusal{
                    QStringLiteral("Le dossier « %1 » existe déjà ; rien n’y a été écrit.").arg(m_path)};
            throw Refusal{QStringLiteral("Impossible de créer le dossier « %1 » : %2.")
                              .arg(m_path, QString::fromLocal8Bit(std::strerror(error)))};
        }
    }
    ClaimedFolder(const ClaimedFolder&) = delete;
    ClaimedFolder& operator=(const ClaimedFolder&) = delete;
    ~ClaimedFolder() {
        if (m_kept)
            return;
        for (const QString& name : m_files)
            QFile::remove(QDir(m_path).filePath(name));
        QDir().rmdir(m_path);
    }

    QString path() const { return m_path; }
    // The files that this run may write: the only ones removed on failure.
    void expect(const QStringList& files) { m_files = files; }
    void keep() { m_kept = true; }

  private:
    QString m_path;
    QStringList m_files;
    bool m_kept = false;
};

} // namespace

SortedScan sortScan(const QString& path, const QString& out, int threads,
                    const std::function<void(int done, int total)>& progress) {
    SortedScan result;
    try {
        const QString vehicle = Naming::trimmed(Naming::vehicleFromFile(path));
        if (!Naming::valid(vehicle))
            throw Refusal{
                QStringLiteral("Le nom « %1 » tiré du nom du fichier ne peut pas nommer un dossier.")
                    .arg(vehicle)};
        ClaimedFolder folder(out, vehicle);

        const Dossier dossier(path);
        const std::vector<PageState> scanned = dossier.scan(progress, threads);
        std::vector<PageState> states = scanned;
        for (PageState& state : states) {
            if (!state.excluded && state.type.isEmpty())
                state.type = unsortedType;
        }
        const std::vector<QString> outputs = pageOutputs(states, vehicle);
        QStringList files;
        for (const QString& name : outputs) {
            if (!name.isEmpty() && !files.contains(name))
                files.append(name);
        }
        folder.expect(files);
        dossier.generate(states, vehicle, folder.path());
        folder.keep();

        const QString file = QFileInfo(path).fileName();
        for (size_t i = 0; i < scanned.size(); ++i) {
            const QJsonValue output = outputs[i].isEmpty() ? QJsonValue() : QJsonValue(outputs[i]);
            result.lines.append(pageRecordLine(file, scanned[i], {{QStringLiteral("output"), output}}));
        }
        result.sorted = true;
        result.message = QStringLiteral("%1 page%2, %3 PDF dans « %4 »")
                             .arg(scanned.size())
                             .arg(scanned.size() > 1 ? QStringLiteral("s") : QString())
                             .arg(files.size())
                             .arg(folder.path());
    } catch (const Refusal& refusal) {
        result.message = refusal.message;
    } catch (...) {
        result.message = failureMessage(std::current_exception());
    }
    return result;
}

} // namespace folvan::batch
