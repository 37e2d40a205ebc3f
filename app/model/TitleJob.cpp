/*
 * Asks the dossier to identify one page, turning an exception into an empty answer.
 */
#include "model/TitleJob.h"

namespace folvan {

QString TitleJob::operator()() const {
    try {
        return dossier->identify(page);
    } catch (...) {
        return QString();
    }
}

} // namespace folvan
