#include "model/GenerationJob.h"

#include <FolvanCore/CorrectionLog.h>
#include <FolvanCore/Error.h>
#include <FolvanCore/PageOutputs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace folvan {

GenerationJob::Outcome GenerationJob::operator()() const {
    Outcome outcome;
    try {
        // The run's folder (the parent of `folder`) and everything in it are the user's alone.
        constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const QString run = QFileInfo(folder).path();
        if ((!QFileInfo(run).isDir() && !QDir().mkdir(run, ownerOnly)) ||
            !QFile::setPermissions(run, ownerOnly) || !QDir().mkdir(folder, ownerOnly)) {
            outcome.failure = Error(Error::Code::folderNotCreated, QDir::toNativeSeparators(folder));
            return outcome;
        }
        // Kept pages without a document go into their own; the corrections log them as they are.
        outcome.outputs = dossier->generate(withUnsortedApart(pages), vehicle, folder, text, stop);
        for (const OutputPdf& output : outcome.outputs)
            QFile::setPermissions(output.url, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (...) {
        outcome.failure = Error::of(std::current_exception());
        if (stop.stop_requested())
            QDir(folder).removeRecursively(); // a set cut short is no set
        return outcome;
    }
    std::vector<Correction> corrections;
    try {
        corrections = dossier->newCorrections(pages, QFileInfo(dossier->url()).fileName(), version);
        CorrectionLog(logFolder).append(corrections);
    } catch (...) {
        // A log that cannot be written never spoils a generation; its corrections come next time.
        dossier->forgetCorrections(corrections);
    }
    return outcome;
}

} // namespace folvan
