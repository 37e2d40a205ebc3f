#include "update/BundleSwap.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <system_error>

namespace folvan::BundleSwap {
namespace {

namespace fs = std::filesystem;

fs::path toPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

} // namespace

bool Steps::run(Step step, const fs::path& from, const fs::path& to) {
    std::error_code error;
    switch (step) {
    case Step::stage:
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        break;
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
    const fs::path staged = toPath(info.absoluteFilePath() + QStringLiteral(".new-") + uuid);
    const fs::path retired = toPath(info.absoluteFilePath() + QStringLiteral(".old-") + uuid);
    std::error_code error;

    if (!steps.run(Step::stage, toPath(replacement), staged)) {
        fs::remove_all(staged, error);
        return false;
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

} // namespace folvan::BundleSwap
