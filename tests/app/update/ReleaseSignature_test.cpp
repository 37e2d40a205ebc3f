// Release archives signed as a release is (scripts/sign-release.sh with the tests' own key) and
// checked as the updater checks them.
#include "app/update/ReleaseKey.h"
#include "update/ReleaseSignature.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ReleaseSignature = folvan::ReleaseSignature;
using namespace folvan::test;

namespace {

// Works on its own copy: the first write detaches it, so the caller's bytes stay as they were and
// can serve the next case. `at` must lie inside the data.
QByteArray flipped(QByteArray data, qsizetype at) {
    data[at] = char(data[at] ^ 0x01);
    return data;
}

} // namespace

TEST(ReleaseSignature, OnlyTheArchiveSignedByTheKeyVerifies) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Folvan-0.2.0-linux.zip");
    QByteArray archive = QByteArrayLiteral("PK\x03\x04 an archive of a release");
    archive.append(QByteArray(4000, 'x'));
    QFile file(path);
    // The archive has to be on disk, since signatureOf reads it by path, and close() below writes
    // out what QFile still buffers before the signing starts.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size());
    file.close();

    const QByteArray key = testPublicKey();
    const QByteArray signed_ = signatureOf(QStringLiteral(FOLVAN_TEST_RELEASE_KEY), path);
    // An Ed25519 public key is 32 bytes and a signature 64. The cases below cut them to 31 and 63,
    // one byte short, so these sizes must hold first.
    ASSERT_EQ(key.size(), 32);
    ASSERT_EQ(signed_.size(), 64);
    const QString otherPem = dir.filePath("other.pem");
    runForOutput(FOLVAN_OPENSSL, {"genpkey", "-algorithm", "ed25519", "-out", otherPem});
    const QByteArray otherKey = publicKeyOf(otherPem);
    ASSERT_EQ(otherKey.size(), 32);

    struct Case {
        const char* name;
        QByteArray archive;
        QByteArray signature;
        QByteArray key;
        bool verifies;
    };
    // The last row proves that the other key and its signature are a good pair. The refusal under
    // "another key" therefore comes from the mismatch, not from a key that could not be read.
    const Case cases[] = {
        {"the archive as signed", archive, signed_, key, true},
        {"one bit of the archive changed", flipped(archive, 2000), signed_, key, false},
        {"one byte more in the archive", archive + "x", signed_, key, false},
        {"one bit of the signature changed", archive, flipped(signed_, 10), key, false},
        {"the signature cut short", archive, signed_.left(63), key, false},
        {"no signature", archive, QByteArray(), key, false},
        {"another key", archive, signed_, otherKey, false},
        {"the program's own key", archive, signed_, ReleaseSignature::builtInKey(), false},
        {"a key cut short", archive, signed_, key.left(31), false},
        {"signed by the other key", archive, signatureOf(otherPem, path), otherKey, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReleaseSignature::verify(c.archive, c.signature, c.key), c.verifies) << c.name;
}

TEST(ReleaseSignature, TheProgramCarriesAKey) {
    // 32 bytes is the size of a raw Ed25519 public key. An empty key, or one still in its encoded
    // form, would fail here.
    EXPECT_EQ(ReleaseSignature::builtInKey().size(), 32);
}
