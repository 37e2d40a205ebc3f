#include "ScanSorter.h"

#include "WorkFolder.h"

#include <FolvanCore/Dossier.h>
#include <FolvanCore/Error.h>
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

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SortedScan sortScan(const QByteArray& nativePath, const QString& shownOut, int threads,
                    Interruption& interruption, const std::function<void(int done, int total)>& progress,
                    const std::function<void()>& placed) {
    SortedScan result;
    const QString path = QFile::decodeName(nativePath);
    try {
        // A name the file gives is checked before the scan; one read from the pages, after it. The
        // vehicle's folder is named from the working directory, the output folder, and shown from the
        // output folder's name.
        const auto checkedTarget = [&](const QString& vehicle) {
            if (!Naming::valid(vehicle))
                throw Error(Error::Code::invalidFolderName, vehicle);
            const QString shown = QDir(shownOut).filePath(vehicle);
            struct stat existing {};
            if (::lstat(QFile::encodeName(vehicle).constData(), &existing) == 0)
                throw Error(Error::Code::folderExists, shown);
            return shown;
        };
        // The scan is claimed under the name its file gives, the only one known before it is read.
        const QString claim = Naming::trimmed(Naming::vehicleFromFile(path));
        std::optional<WorkFolder> folder;
        try {
            folder.emplace(QStringLiteral("."), claim, interruption);
        } catch (const std::system_error& error) {
            if (error.code().value() == EBUSY) {
                result.claimed = true;
                throw Error(Error::Code::vehicleBeingSorted, claim);
            }
            throw Error(Error::Code::workFolderNotCreated, shownOut, systemReason(error.code().value()));
        }
        // Checked once the vehicle is claimed: a run that sorted it before has placed its folder.
        if (!Naming::plateOfFile(path).isEmpty())
            checkedTarget(claim);

        const Dossier dossier(NativePath{nativePath});
        const ScannedPages read = dossier.scanWithVehicle(progress, threads);
        const std::vector<PageState>& scanned = read.pages;
        const Naming::VehicleProposal proposal = Naming::proposedVehicle(path, read.vehicle);
        const QString vehicle = Naming::trimmed(proposal.name);
        const QString shown = checkedTarget(vehicle);
        const std::vector<PageState> states = withUnsortedApart(scanned);
        const std::vector<QString> outputs = pageOutputs(states, vehicle);
        QStringList files;
        for (const QString& name : outputs) {
            if (!name.isEmpty() && !files.contains(name))
                files.append(name);
        }
        dossier.generate(states, vehicle, folder->path());
        // The vehicle's folder appears complete, or not at all.
        const int error = folder->placeAs(vehicle, placed);
        if (error == EEXIST)
            throw Error(Error::Code::folderExists, shown);
        if (error != 0)
            throw Error(Error::Code::folderNotCreated, shown, systemReason(error));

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
                             .arg(shown);
        if (proposal.fromPages)
            result.message += QStringLiteral(" (nom lu dans les pages : à vérifier)");
        if (!proposal.readPlate.isEmpty())
            result.message +=
                QStringLiteral(" (les pages portent l’immatriculation %1, pas celle du nom du fichier)")
                    .arg(proposal.readPlate);
    } catch (...) {
        result.message = Error::of(std::current_exception()).message();
    }
    return result;
}

} // namespace folvan::batch
