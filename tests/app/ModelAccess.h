#pragma once

// The rooms' private steps that the tests of the model and of the screens take, as their friend.

#include "model/AppModel.h"

#include <FolvanCore/Dossier.h>
#include <FolvanCore/Naming.h>
#include <FolvanCore/PageState.h>

#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace folvan::test {

// What the tests reach inside the rooms: a scan's records given as if it had been read, a set of
// PDFs as if it had been written, and the session folder the PDFs are written into.
struct ModelAccess {
    static void applyScan(AppModel& model, std::shared_ptr<Dossier> dossier, std::vector<PageState> pages,
                          QHash<int, QImage> thumbs, const QString& vehicle) {
        applyScan(model, std::move(dossier), std::move(pages), std::move(thumbs),
                  Naming::VehicleProposal{vehicle});
    }
    static void applyScan(AppModel& model, std::shared_ptr<Dossier> dossier, std::vector<PageState> pages,
                          QHash<int, QImage> thumbs, const Naming::VehicleProposal& vehicle) {
        model.opener()->apply(std::move(dossier), std::move(pages), std::move(thumbs), vehicle);
    }
    static QString session(const AppModel& model) { return model.output()->m_session; }
    // A set of PDFs given as if it had been written.
    static void setOutputs(AppModel& model, std::vector<OutputPdf> outputs) {
        model.output()->setOutputs(std::move(outputs));
    }
};

} // namespace folvan::test
