// STUB: scanning, identify and ordered.
#include "FolvanCore/Dossier.h"

namespace folvan {
std::vector<PageState> Dossier::scan(const std::function<void(int, int)>&, int) const {
    return {};
}
QString Dossier::identify(const PageState&) const {
    return {};
}
std::vector<PageState> Dossier::ordered(std::vector<PageState> states) {
    return states;
}
} // namespace folvan
