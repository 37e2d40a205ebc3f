#include "ScanSorter.h"

#include "WorkFolder.h"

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
#include <optional>
#include <sys/stat.h>
#include <system_error>

namespace folvan::batch {

namespace {

// A failure that already carries its French message.
struct Refusal {
    QString message;
};

QString alreadyThere(const QString& target) {
    return QStringLiteral("Le dossier « %1 » existe déjà ; rien n’y a été écrit.").arg(target);
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SortedScan sortScan(const QByteArray& nativePath, const QString& out, int threads, Interruption& interruption,
                    const std::function<void(int done, int total)>& progress,
                    const std::function<void()>& placed) {
    SortedScan result;
    const QString path = QFile::decodeName(nativePath);
    try {
        const QString vehicle = Naming::trimmed(Naming::vehicleFromFile(path));
        if (!Naming::valid(vehicle))
            throw Refusal{
                QStringLiteral("Le nom « %1 » tiré du nom du fichier ne peut pas nommer un dossier.")
                    .arg(vehicle)};
        const QString target = QDir(out).filePath(vehicle);
        std::optional<WorkFolder> folder;
        try {
            folder.emplace(out, vehicle, interruption);
        } catch (const std::system_error& error) {
            if (error.code().value() == EBUSY) {
                result.claimed = true;
                throw Refusal{QStringLiteral("Le véhicule « %1 » est déjà en cours de tri par un autre "
                                             "folvan-batch ; ce scan est laissé de côté.")
                                  .arg(vehicle)};
            }
            throw Refusal{QStringLiteral("Impossible de créer un dossier de travail dans « %1 » : %2.")
                              .arg(out, systemReason(error.code().value()))};
        }
        // Checked once the vehicle is claimed: a run that sorted it before has placed its folder.
        struct stat existing {};
        if (::lstat(QFile::encodeName(target).constData(), &existing) == 0)
            throw Refusal{alreadyThere(target)};

        const Dossier dossier(NativePath{nativePath});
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
        dossier.generate(states, vehicle, folder->path());
        // The vehicle's folder appears complete, or not at all.
        const int error = folder->placeAs(target, placed);
        if (error == EEXIST)
            throw Refusal{alreadyThere(target)};
        if (error != 0)
            throw Refusal{QStringLiteral("Impossible de créer le dossier « %1 » : %2.")
                              .arg(target, systemReason(error))};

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
                             .arg(target);
    } catch (const Refusal& refusal) {
        result.message = refusal.message;
    } catch (...) {
        result.message = failureMessage(std::current_exception());
    }
    return result;
}

} // namespace folvan::batch
