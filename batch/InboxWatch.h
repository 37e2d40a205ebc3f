#pragma once

#include <QString>
#include <chrono>

namespace folvan::batch {

class Interruption;

// Watches the folder a scanner writes into and sorts each scan into `out` once it is complete, one at
// a time with `threads` workers on its pages (0: one per core). A sorted scan moves into the folder's
// "Triés", one that cannot be sorted into its "Erreurs" beside a .txt file holding the reason. Runs
// until a signal ends it (the scan in progress leaves nothing behind and stays to be sorted again).
// Returns only when the folder cannot be watched (1).
int watchInbox(const QString& inbox, const QString& out, std::chrono::milliseconds settle, int threads,
               Interruption& interruption, bool terminal);

} // namespace folvan::batch
