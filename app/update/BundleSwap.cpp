#include "update/BundleSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

namespace folvan::BundleSwap {
namespace {

namespace fs = std::filesystem;

fs::path toPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// Swaps two entries of the same file system in one step; false when the system or the file system
// has no such call.
bool exchange(const fs::path& from, const fs::path& to) {
#if defined(RENAME_EXCHANGE)
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0;
#elif defined(RENAME_SWAP)
    return ::renamex_np(from.c_str(), to.c_str(), RENAME_SWAP) == 0;
#else
    (void)from;
    (void)to;
    return false;
#endif
}

const QString stagedMark = QStringLiteral(".new-");
const QString retiredMark = QStringLiteral(".old-");

} // namespace

bool Steps::run(Step step, const fs::path& from, const fs::path& to) {
    std::error_code error;
    switch (step) {
    case Step::stage:
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        break;
    case Step::exchange:
        return exchange(from, to);
    case Step::retire:
    case Step::install:
        fs::rename(from, to, error);
        break;
    case Step::discard:
        fs::remove_all(from, error);
        break;
    }
    return !error;
}

bool replace(const QString& bundle, const QString& replacement, Steps& steps) {
    const QFileInfo info(bundle);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const fs::path current = toPath(info.absoluteFilePath());
    const fs::path staged = toPath(info.absoluteFilePath() + stagedMark + uuid);
    const fs::path retired = toPath(info.absoluteFilePath() + retiredMark + uuid);
    std::error_code error;

    if (!steps.run(Step::stage, toPath(replacement), staged)) {
        fs::remove_all(staged, error);
        return false;
    }
    if (steps.run(Step::exchange, staged, current)) {
        // The old bundle is at the staged name now: retire it under its own name, then remove it.
        fs::rename(staged, retired, error);
        steps.run(Step::discard, error ? staged : retired, {});
        return true;
    }
    if (!steps.run(Step::retire, current, retired)) {
        fs::remove_all(staged, error);
        return false;
    }
    if (!steps.run(Step::install, staged, current)) {
        // Nothing has touched the retired folder: renaming it back restores the old bundle.
        fs::rename(retired, current, error);
        fs::remove_all(staged, error);
        return false;
    }
    steps.run(Step::discard, retired, {});
    return true;
}

bool replace(const QString& bundle, const QString& replacement) {
    Steps steps;
    return replace(bundle, replacement, steps);
}

void recover(const QString& bundle) {
    const QFileInfo info(bundle);
    const QDir parent = info.absoluteDir();
    const QString name = info.fileName();
    std::error_code error;
    bool present = QFileInfo::exists(info.absoluteFilePath());
    // The newest retired bundle first: the one a stop between the two renames left.
    const QFileInfoList retired = parent.entryInfoList(
        {name + retiredMark + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks, QDir::Time);
    for (const QFileInfo& old : retired) {
        if (!present) {
            fs::rename(toPath(old.absoluteFilePath()), toPath(info.absoluteFilePath()), error);
            present = !error;
            if (present)
                continue;
        }
        fs::remove_all(toPath(old.absoluteFilePath()), error);
    }
    const QFileInfoList staged =
        parent.entryInfoList({name + stagedMark + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& copy : staged)
        fs::remove_all(toPath(copy.absoluteFilePath()), error);
}

} // namespace folvan::BundleSwap
