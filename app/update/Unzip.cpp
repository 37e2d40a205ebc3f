#include "update/Unzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <filesystem>
#include <memory>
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

bool copyData(archive* in, archive* out) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = archive_read_data_block(in, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            return true;
        if (r < ARCHIVE_WARN)
            return false;
        if (archive_write_data_block(out, block, size, offset) < ARCHIVE_WARN)
            return false;
    }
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

bool extract(const QByteArray& zip, const QString& folder) {
    std::error_code error;
    const fs::path root = fs::canonical(fs::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        return false;

    Reader in(archive_read_new());
    Writer out(archive_write_disk_new());
    if (!in || !out)
        return false;
    archive_read_support_format_zip(in.get());
    archive_write_disk_set_options(out.get(), extractFlags);
    if (archive_read_open_memory(in.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK)
        return false;

    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN)
            return false;
        const char* name = archive_entry_pathname(entry);
        if (!safeName(name) || !acceptedType(entry))
            return false;
        const std::string destination = (root / name).string();
        archive_entry_set_pathname(entry, destination.c_str());
        if (archive_write_header(out.get(), entry) < ARCHIVE_WARN)
            return false;
        if (archive_entry_filetype(entry) == AE_IFREG && !copyData(in.get(), out.get()))
            return false;
        if (archive_write_finish_entry(out.get()) < ARCHIVE_WARN)
            return false;
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        return false;
    return linksStayInside(root);
}

} // namespace folvan::Unzip
