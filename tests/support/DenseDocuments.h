#pragma once

#include "support/ScanGenerator.h"

#include <vector>

namespace folvan::testing {

// Full pages as most dossiers hold them, 30 to 60 lines each: two invoices whose lines form a ruled
// table, a filled sale certificate and a filled mandate, a Kbis full of text. Each with the type the
// classifier gives it. Deterministic.
const std::vector<SampleDocument>& denseDocuments();

} // namespace folvan::testing
