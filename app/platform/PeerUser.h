#pragma once

#include <optional>
#include <sys/types.h>

namespace folvan {

// The user id of the process at the other end of the connected local socket descriptor, as the
// kernel knows it (SO_PEERCRED on Linux, getpeereid elsewhere); nothing when it cannot be told.
std::optional<uid_t> peerUser(int descriptor);

} // namespace folvan
