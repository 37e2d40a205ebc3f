#pragma once

// The tests' release key (made at build time) and archives signed with it as a release is signed,
// through scripts/sign-release.sh.
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace folvan::test {

// Standard output of a program that succeeded; empty otherwise.
inline QByteArray runForOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The raw 32 bytes of the public half of a PEM key.
inline QByteArray publicKeyOf(const QString& pem) {
    return runForOutput(FOLVAN_OPENSSL, {"pkey", "-in", pem, "-pubout", "-outform", "DER"}).right(32);
}

// The signature that scripts/sign-release.sh puts in the manifest of the archive at path.
inline QByteArray signatureOf(const QString& pem, const QString& path) {
    const QByteArray manifest =
        runForOutput(FOLVAN_SIGN_RELEASE, {pem, path, "0.2.0", "https://127.0.0.1/Folvan-0.2.0-linux.zip"});
    return QByteArray::fromBase64(QJsonDocument::fromJson(manifest)["signature"].toString().toLatin1());
}

// The same for archive bytes, signed with the tests' release key.
inline QByteArray signatureOf(const QByteArray& archive) {
    QTemporaryDir dir;
    QFile file(dir.filePath("archive.zip"));
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
        return {};
    file.close();
    return signatureOf(QStringLiteral(FOLVAN_TEST_RELEASE_KEY), file.fileName());
}

inline QByteArray testPublicKey() {
    return publicKeyOf(QStringLiteral(FOLVAN_TEST_RELEASE_KEY));
}

} // namespace folvan::test
