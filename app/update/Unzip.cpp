#include "update/Unzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStorageInfo>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <system_error>

namespace folvan::Unzip {
namespace {

namespace fs = std::filesystem;

struct ReadFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteFree {
    void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReadFree>;
using Writer = std::unique_ptr<archive, WriteFree>;

// Entries are written to absolute paths under the folder (libarchive has no "root folder" of its
// own, and changing the process's working folder is not an option), so the absolute-path refusal is
// done by safeName() on the entry's own name; libarchive refuses ".." and writing through links.
constexpr int extractFlags =
    ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS;

// A relative name made of plain components: no leading "/", no "..".
bool safeName(const char* name) {
    if (name == nullptr || *name == '\0' || *name == '/')
        return false;
    const QList<QByteArray> parts = QByteArray(name).split('/');
    return std::none_of(parts.begin(), parts.end(), [](const QByteArray& part) { return part == ".."; });
}

bool acceptedType(archive_entry* entry) {
    if (archive_entry_hardlink(entry) != nullptr)
        return false;
    const auto type = archive_entry_filetype(entry);
    return type == AE_IFREG || type == AE_IFDIR || type == AE_IFLNK;
}

Outcome refused(const QString& message) {
    return {Outcome::Failure::refused, message};
}

Outcome diskFailure(const QString& message) {
    return {Outcome::Failure::disk, message};
}

const QString damaged = QStringLiteral("L’archive de la mise à jour est endommagée.");
const QString writeFailed = QStringLiteral("Un fichier de la mise à jour n’a pas pu être écrit en entier.");

// Copies the data of the current entry, all of it or nothing: any warning, a block written short or
// more bytes than the entry declares fail. `total` counts the bytes unpacked so far.
Outcome copyData(archive* in, archive* out, archive_entry* entry, qint64& total, const Limits& limits) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    qint64 copied = 0;
    const bool declared = archive_entry_size_is_set(entry) != 0;
    for (;;) {
        const int r = archive_read_data_block(in, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK)
            return refused(damaged);
        copied = std::max<qint64>(copied, offset + qint64(size));
        if (total + copied > limits.bytes || (declared && copied > archive_entry_size(entry)))
            return refused(QStringLiteral("L’archive de la mise à jour est trop grande."));
        // libarchive reports a failed write as a mere warning: only a block written whole goes on.
        const la_ssize_t written = archive_write_data_block(out, block, size, offset);
        if (written != ARCHIVE_OK && written != la_ssize_t(size))
            return diskFailure(writeFailed);
    }
    if (declared && copied != archive_entry_size(entry))
        return refused(damaged);
    total += copied;
    return {};
}

// The entries and unpacked bytes that the archive declares, read from its headers alone.
struct Declared {
    qint64 entries = 0;
    qint64 bytes = 0;
};

std::optional<Declared> declared(const QByteArray& zip) {
    Reader in(archive_read_new());
    if (!in)
        return std::nullopt;
    archive_read_support_format_zip(in.get());
    if (archive_read_open_memory(in.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK)
        return std::nullopt;
    Declared result;
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            return result;
        if (r != ARCHIVE_OK)
            return std::nullopt;
        ++result.entries;
        if (archive_entry_size_is_set(entry))
            result.bytes += std::max<la_int64_t>(archive_entry_size(entry), 0);
    }
}

// Whether errno tells of the file system rather than of the entry.
bool fileSystemError(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO || error == EROFS;
}

qint64 megabytes(qint64 bytes) {
    return (bytes + 1024 * 1024 - 1) / (1024 * 1024);
}

// The size of the regular file at path, -1 when it cannot be told.
qint64 sizeOnDisk(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? qint64(status.st_size) : -1;
}

bool within(const fs::path& path, const fs::path& root) {
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

// Every symbolic link under `root` (already canonical) must be relative and resolve inside it,
// through whatever other links its target passes.
bool linksStayInside(const fs::path& root) {
    QDirIterator it(QFile::decodeName(root.c_str()),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            continue;
        const fs::path link(QFile::encodeName(it.filePath()).toStdString());
        std::error_code error;
        const fs::path target = fs::read_symlink(link, error);
        if (error || target.is_absolute())
            return false;
        const fs::path resolved = fs::weakly_canonical(link.parent_path() / target, error);
        if (error || !within(resolved, root))
            return false;
    }
    return true;
}

} // namespace

Outcome extract(const QByteArray& zip, const QString& folder, const Limits& limits) {
    std::error_code error;
    const fs::path root = fs::canonical(fs::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        return diskFailure(QStringLiteral("Le dossier de travail de la mise à jour est introuvable."));

    const std::optional<Declared> sizes = declared(zip);
    if (!sizes)
        return refused(damaged);
    if (sizes->entries > limits.entries || sizes->bytes > limits.bytes)
        return refused(QStringLiteral("L’archive de la mise à jour est trop grande."));
    const qint64 available = limits.available >= 0 ? limits.available : QStorageInfo(folder).bytesAvailable();
    if (available < sizes->bytes)
        return diskFailure(QStringLiteral("Il n’y a pas assez de place pour décompresser la mise à jour "
                                          "(%1 Mo nécessaires, %2 Mo libres).")
                               .arg(megabytes(sizes->bytes))
                               .arg(available / (1024 * 1024)));

    Reader in(archive_read_new());
    Writer out(archive_write_disk_new());
    if (!in || !out)
        return diskFailure(writeFailed);
    archive_read_support_format_zip(in.get());
    archive_write_disk_set_options(out.get(), extractFlags);
    if (archive_read_open_memory(in.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK)
        return refused(damaged);

    const Outcome unsafe =
        refused(QStringLiteral("L’archive de la mise à jour contient un chemin interdit."));
    archive_entry* entry = nullptr;
    qint64 entries = 0;
    qint64 total = 0;
    for (;;) {
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK)
            return refused(damaged);
        if (++entries > limits.entries)
            return refused(QStringLiteral("L’archive de la mise à jour est trop grande."));
        const char* name = archive_entry_pathname(entry);
        if (!safeName(name) || !acceptedType(entry))
            return unsafe;
        const bool regular = archive_entry_filetype(entry) == AE_IFREG;
        const std::string destination = (root / name).string();
        archive_entry_set_pathname(entry, destination.c_str());
        if (archive_write_header(out.get(), entry) != ARCHIVE_OK)
            return fileSystemError(archive_errno(out.get())) ? diskFailure(writeFailed) : unsafe;
        const qint64 before = total;
        if (regular) {
            const Outcome copied = copyData(in.get(), out.get(), entry, total, limits);
            if (!copied.ok())
                return copied;
        }
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
            return diskFailure(writeFailed);
        // The file on disk holds every byte: nothing was dropped on the way.
        if (regular && sizeOnDisk(destination) != total - before)
            return diskFailure(writeFailed);
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        return diskFailure(writeFailed);
    return linksStayInside(root) ? Outcome{} : unsafe;
}

} // namespace folvan::Unzip
