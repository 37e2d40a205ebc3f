#pragma once

#include <QString>

// The user's private folder for sockets and locks: a folder only this user can create things in.
namespace folvan::RuntimeFolder {

// Whether path is a folder, not a link, owned by the user running the program and closed to every
// other user (no group or other permission bits).
bool privateToUser(const QString& path);

// $XDG_RUNTIME_DIR when it is set and private to the user; otherwise "folvan-<user id>" in the
// temporary folder, created with mode 0700 when missing. "" when the folder found there is not
// private to the user (another user made it, or it is a link): nothing may be put there.
QString path();
// The same from given locations: runtime is the value of $XDG_RUNTIME_DIR ("" when unset), temp
// the temporary folder.
QString path(const QString& runtime, const QString& temp);

} // namespace folvan::RuntimeFolder
