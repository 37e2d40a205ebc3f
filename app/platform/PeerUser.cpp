/*
 * Reduces two kernel queries, one of them picked at compile time, to a single optional user id: a
 * negative descriptor, a failed call or a reply of another size gives nothing, never user id 0.
 */
#include "platform/PeerUser.h"

#include <sys/socket.h>
#include <unistd.h>

namespace folvan {

std::optional<uid_t> peerUser(int descriptor) {
    if (descriptor < 0)
        return std::nullopt;
#if defined(SO_PEERCRED)
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
#else
    uid_t user = 0;
    gid_t group = 0;
    if (::getpeereid(descriptor, &user, &group) != 0)
        return std::nullopt;
    return user;
#endif
}

} // namespace folvan
