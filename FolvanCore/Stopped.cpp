/*
 * Gives a cancelled operation its own error type and fixed message.
 */
#include "FolvanCore/Stopped.h"

namespace folvan {

Stopped::Stopped() : Error(QStringLiteral("Opération annulée.")) {}

} // namespace folvan
