#pragma once

#include <FolvanCore/Dossier.h>
#include <FolvanCore/PageState.h>

#include <QString>
#include <memory>

namespace folvan {

// Reading the title of a turned page that has no document, on a worker, and the name it gives.
struct TitleJob {
    std::shared_ptr<const Dossier> dossier;
    PageState page;

    // The document type the page's title names, "" when none or when it cannot be read.
    QString operator()() const;
};

} // namespace folvan
