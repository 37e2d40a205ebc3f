/*
 * Checks an Ed25519 signature over a whole archive held in memory, using OpenSSL's one-shot call.
 * The OpenSSL objects sit in unique_ptrs, so each return path frees them.
 */
#include "update/ReleaseSignature.h"

#include <memory>
#include <openssl/evp.h>

namespace folvan::ReleaseSignature {
namespace {

constexpr int keySize = 32;
constexpr int signatureSize = 64;

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

} // namespace

bool verify(const QByteArray& archive, const QByteArray& signature, const QByteArray& publicKey) {
    // Must come first: OpenSSL is told the constant sizes, not the arrays' own, and would read
    // past the end of a shorter one.
    if (signature.size() != signatureSize || publicKey.size() != keySize)
        return false;
    const std::unique_ptr<EVP_PKEY, KeyDeleter> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey), keySize));
    const std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    // The digest stays null because Ed25519 does its own hashing.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Compared with 1 because an error may be negative, which a plain truth test would accept.
    return EVP_DigestVerify(context.get(), bytes(signature), signatureSize, bytes(archive),
                            size_t(archive.size())) == 1;
}

QByteArray builtInKey() {
    return QByteArray::fromBase64(QByteArrayLiteral(FOLVAN_UPDATE_PUBLIC_KEY));
}

} // namespace folvan::ReleaseSignature
