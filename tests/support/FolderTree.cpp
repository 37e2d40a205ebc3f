/*
 * Lets a test set up files and compare whole folders as plain maps. One function writes a file
 * with a fixed mode, the other turns a tree into sorted text entries, so two trees compare equal
 * whatever order the disk lists them in. Hidden entries count too.
 */
#include "support/FolderTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace folvan::test {
namespace {

std::filesystem::path toPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

QMap<QString, QString> folderTree(const QString& root) {
    QMap<QString, QString> tree;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = base.relativeFilePath(info.filePath());
        // Links are tested first: isDir() follows them, so a link to a folder would otherwise be
        // recorded as a folder.
        if (info.isSymLink()) {
            tree[name] = QStringLiteral("link -> ") +
                         QFile::decodeName(std::filesystem::read_symlink(toPath(info.filePath())).c_str());
        } else if (info.isDir()) {
            tree[name] = QStringLiteral("folder");
        } else {
            QFile file(info.filePath());
            const QByteArray content =
                file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
            const auto mode = std::filesystem::status(toPath(info.filePath())).permissions();
            tree[name] =
                QStringLiteral("file %1: ").arg(static_cast<int>(mode), 0, 8) + QString::fromUtf8(content);
        }
    }
    return tree;
}

void writeFile(const QString& path, const QByteArray& content, bool executable) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed open returns without a word; the missing file shows up only in what the test checks
    // next.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(content);
    file.close();
    const QFileDevice::Permissions readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions runnable =
        QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Set explicitly after writing, so the mode does not depend on the umask of the process.
    file.setPermissions(executable ? readable | runnable : readable);
}

} // namespace folvan::test
