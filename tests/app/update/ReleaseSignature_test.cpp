// Release archives signed as a release is (scripts/sign-release.sh with the tests' own key) and
// checked as the updater checks them.
#include "update/ReleaseSignature.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ReleaseSignature = folvan::ReleaseSignature;

namespace {

QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The raw 32 bytes of the public half of a PEM key.
QByteArray publicKey(const QString& pem) {
    return run(FOLVAN_OPENSSL, {"pkey", "-in", pem, "-pubout", "-outform", "DER"}).right(32);
}

// The signature that scripts/sign-release.sh puts in the manifest of archive.
QByteArray signature(const QString& key, const QString& archive) {
    const QByteArray manifest =
        run(FOLVAN_SIGN_RELEASE, {key, archive, "0.2.0", "https://127.0.0.1/Folvan-0.2.0-linux.zip"});
    return QByteArray::fromBase64(QJsonDocument::fromJson(manifest)["signature"].toString().toLatin1());
}

QByteArray flipped(QByteArray data, qsizetype at) {
    data[at] = char(data[at] ^ 0x01);
    return data;
}

} // namespace

TEST(ReleaseSignature, OnlyTheArchiveSignedByTheKeyVerifies) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Folvan-0.2.0-linux.zip");
    QByteArray archive("PK\x03\x04 an archive of a release", 30);
    archive.append(QByteArray(4000, 'x'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size());
    file.close();

    const QByteArray key = publicKey(FOLVAN_TEST_RELEASE_KEY);
    const QByteArray signed_ = signature(FOLVAN_TEST_RELEASE_KEY, path);
    ASSERT_EQ(key.size(), 32);
    ASSERT_EQ(signed_.size(), 64);
    const QString otherPem = dir.filePath("other.pem");
    run(FOLVAN_OPENSSL, {"genpkey", "-algorithm", "ed25519", "-out", otherPem});
    const QByteArray otherKey = publicKey(otherPem);
    ASSERT_EQ(otherKey.size(), 32);

    struct Case {
        const char* name;
        QByteArray archive;
        QByteArray signature;
        QByteArray key;
        bool verifies;
    };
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
        {"signed by the other key", archive, signature(otherPem, path), otherKey, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReleaseSignature::verify(c.archive, c.signature, c.key), c.verifies) << c.name;
}

TEST(ReleaseSignature, TheProgramCarriesAKey) {
    EXPECT_EQ(ReleaseSignature::builtInKey().size(), 32);
}
