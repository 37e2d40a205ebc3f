#pragma once

#include <QByteArray>

namespace folvan {

// The Ed25519 signature that vouches for a release archive: made with the release key when the
// release is published (scripts/sign-release.sh), checked with its public half, built into the
// program, before anything of the archive is unpacked.
namespace ReleaseSignature {

// Whether signature (64 bytes) is the signature of archive by the key whose public half is
// publicKey (32 bytes). Any other size, or a key that is not a valid Ed25519 point, is false.
bool verify(const QByteArray& archive, const QByteArray& signature, const QByteArray& publicKey);

// The public half of the release key this program trusts (32 bytes).
QByteArray builtInKey();

} // namespace ReleaseSignature
} // namespace folvan
