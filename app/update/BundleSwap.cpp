#include "update/BundleSwap.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <filesystem>
#include <system_error>

namespace folvan::BundleSwap {
namespace {

namespace fs = std::filesystem;

fs::path toPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

} // namespace

bool replace(const QString& bundle, const QString& replacement, const Fault& fault) {
    const auto allowed = [&fault](Step step) { return !fault || fault(step); };
    const QFileInfo info(bundle);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const fs::path current = toPath(info.absoluteFilePath());
    const fs::path staged = toPath(info.absoluteFilePath() + QStringLiteral(".new-") + uuid);
    const fs::path retired = toPath(info.absoluteFilePath() + QStringLiteral(".old-") + uuid);
    std::error_code error;
    const auto copy = [&error](const fs::path& from, const fs::path& to) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        return !error;
    };
    const auto rename = [&error](const fs::path& from, const fs::path& to) {
        fs::rename(from, to, error);
        return !error;
    };

    if (!allowed(Step::stage) || !copy(toPath(replacement), staged)) {
        fs::remove_all(staged, error);
        return false;
    }
    if (!allowed(Step::retire) || !rename(current, retired)) {
        fs::remove_all(staged, error);
        return false;
    }
    if (!allowed(Step::install) || !rename(staged, current)) {
        // Nothing has touched the retired folder: renaming it back restores the old bundle.
        rename(retired, current);
        fs::remove_all(staged, error);
        return false;
    }
    if (allowed(Step::discard))
        fs::remove_all(retired, error);
    return true;
}

} // namespace folvan::BundleSwap
