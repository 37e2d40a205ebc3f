#include "model/GenerationJob.h"

#include "model/JobFailure.h"

#include <FolvanCore/CorrectionLog.h>

#include <QDir>
#include <QFileInfo>

namespace folvan {

GenerationJob::Outcome GenerationJob::operator()() const {
    Outcome outcome;
    try {
        if (!QDir().mkpath(folder)) {
            outcome.failure = QStringLiteral("Impossible de créer le dossier « %1 ».")
                                  .arg(QDir::toNativeSeparators(folder));
            return outcome;
        }
        outcome.outputs = dossier->generate(pages, vehicle, folder, text);
    } catch (...) {
        outcome.failure = jobFailureMessage(std::current_exception());
        return outcome;
    }
    try {
        const auto corrections =
            dossier->newCorrections(pages, QFileInfo(dossier->url()).fileName(), version);
        CorrectionLog(logFolder).append(corrections);
    } catch (...) {
        // A log that cannot be written never spoils a generation.
    }
    return outcome;
}

} // namespace folvan
