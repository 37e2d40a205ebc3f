#include "FolvanCore/internal/pdf/PdfDocument.h"

#include "FolvanCore/DossierError.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace folvan::internal {

using namespace mupdf;

namespace {

// A MuPDF stream reading the file through a shared descriptor with pread, at its own position.
struct FileStream {
    int fd;
    int64_t size;
    unsigned char buffer[64 * 1024];

    static int next(fz_context* ctx, fz_stream* stm, size_t) {
        auto* state = static_cast<FileStream*>(stm->state);
        ssize_t n;
        do {
            n = pread(state->fd, state->buffer, sizeof state->buffer, off_t(stm->pos));
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "read error: %s", std::strerror(errno));
        stm->rp = state->buffer;
        stm->wp = state->buffer + n;
        stm->pos += n;
        if (n == 0)
            return EOF;
        return *stm->rp++;
    }

    static void seek(fz_context* ctx, fz_stream* stm, int64_t offset, int whence) {
        auto* state = static_cast<FileStream*>(stm->state);
        int64_t position = offset;
        if (whence == SEEK_END)
            position = state->size + offset;
        else if (whence == SEEK_CUR)
            position = stm->pos - (stm->wp - stm->rp) + offset;
        if (position < 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek before the start of the file");
        stm->pos = position;
        stm->rp = stm->wp = state->buffer;
    }

    static void drop(fz_context* ctx, void* state) { fz_free(ctx, state); }
};

fz_stream* openFileStream(fz_context* ctx, int fd, int64_t size) {
    auto* state = static_cast<FileStream*>(fz_malloc(ctx, sizeof(FileStream)));
    state->fd = fd;
    state->size = size;
    fz_stream* stm = fz_new_stream(ctx, state, FileStream::next, FileStream::drop); // drops state on failure
    stm->seek = FileStream::seek;
    return stm;
}

// The rectangle of a four-number array, normalised (x0 <= x1, y0 <= y1); false when there is none.
bool readRect(fz_context* ctx, pdf_obj* array, fz_rect& rect) {
    if (!pdf_is_array(ctx, array) || pdf_array_len(ctx, array) != 4)
        return false;
    rect = pdf_to_rect(ctx, array);
    return true;
}

// Whether an object that the page refers to is missing from the file: after a repair, MuPDF resolves
// the references of objects it could not find to null.
bool missing(fz_context* ctx, pdf_obj* obj) {
    return pdf_is_indirect(ctx, obj) && !pdf_resolve_indirect(ctx, obj);
}

// Whether the page lost content: its dictionary, a content stream or an XObject (a scanned image).
bool pageDamaged(fz_context* ctx, pdf_document* doc, int number) {
    pdf_obj* page = pdf_lookup_page_obj(ctx, doc, number);
    if (!pdf_is_dict(ctx, page))
        return true;
    pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    if (missing(ctx, contents))
        return true;
    for (int i = 0, n = pdf_array_len(ctx, contents); i < n; ++i) {
        if (missing(ctx, pdf_array_get(ctx, contents, i)))
            return true;
    }
    pdf_obj* xobjects = pdf_dict_getp_inheritable(ctx, page, "Resources/XObject");
    for (int i = 0, n = pdf_dict_len(ctx, xobjects); i < n; ++i) {
        if (missing(ctx, pdf_dict_get_val(ctx, xobjects, i)))
            return true;
    }
    return false;
}

// Bounds on a page tree: deeper than any writer makes, and at least one byte of the file per page.
constexpr size_t maxTreeDepth = 64;
constexpr int treeFanout = 32;

[[noreturn]] void damagedTree() {
    throw mupdf::Error(FZ_ERROR_GENERIC, "damaged page tree");
}

// Whether a kid of the page tree is an inner node, by MuPDF's own rule.
bool innerNode(fz_context* ctx, pdf_obj* kid) {
    return call(ctx, [&] {
        pdf_obj* type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
        if (type)
            return pdf_name_eq(ctx, type, PDF_NAME(Pages)) != 0;
        return pdf_dict_get(ctx, kid, PDF_NAME(Kids)) && !pdf_dict_get(ctx, kid, PDF_NAME(MediaBox));
    });
}

// The pages of the document in order, found by walking its page tree; its /Count entries are not
// trusted. Throws Error when the tree is damaged: no tree, a loop or a node reached twice, a kid that
// is not a dictionary, a tree deeper than maxTreeDepth, or more pages than maxPages.
std::vector<pdf_obj*> pageObjects(fz_context* ctx, pdf_document* doc, size_t maxPages) {
    pdf_obj* root = call(ctx, [&] { return pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages"); });
    if (!call(ctx, [&] { return pdf_is_dict(ctx, root); }))
        damagedTree();
    const int claimed = call(ctx, [&] { return pdf_dict_get_int(ctx, root, PDF_NAME(Count)); });
    if (claimed < 0 || size_t(claimed) > maxPages)
        damagedTree();

    struct Level {
        pdf_obj* kids;
        int next;
        int length;
    };
    std::vector<Level> path;
    std::unordered_set<int> nodes; // object numbers of the inner nodes met
    std::vector<pdf_obj*> pages;
    const auto enter = [&](pdf_obj* node) {
        const int number = call(ctx, [&] { return pdf_is_indirect(ctx, node) ? pdf_to_num(ctx, node) : 0; });
        if ((number > 0 && !nodes.insert(number).second) || path.size() >= maxTreeDepth)
            damagedTree();
        pdf_obj* kids = call(ctx, [&] { return pdf_dict_get(ctx, node, PDF_NAME(Kids)); });
        path.push_back({kids, 0, call(ctx, [&] { return pdf_array_len(ctx, kids); })});
    };
    enter(root);
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next == level.length) {
            path.pop_back();
            continue;
        }
        pdf_obj* kid = call(ctx, [&] { return pdf_array_get(ctx, level.kids, level.next); });
        ++level.next;
        if (!call(ctx, [&] { return pdf_is_dict(ctx, kid); }))
            damagedTree();
        if (innerNode(ctx, kid)) {
            enter(kid);
        } else {
            pages.push_back(kid);
            if (pages.size() > maxPages)
                damagedTree();
        }
    }
    return pages;
}

// Replaces the document's page tree (in memory only) with a balanced one over pages, whose counts are
// right: MuPDF finds a page by the counts, in time proportional to the depth times the fanout. The
// pages keep their /Parent, so what they inherit stays the same.
void replacePageTree(fz_context* ctx, pdf_document* doc, const std::vector<pdf_obj*>& pages) {
    struct Node {
        Object object;
        int count;
    };
    std::vector<Node> level;
    for (pdf_obj* page : pages)
        level.push_back({Object(ctx, call(ctx, [&] { return pdf_keep_obj(ctx, page); })), 1});
    do {
        std::vector<Node> parents;
        for (size_t first = 0; first < level.size() || (first == 0 && level.empty()); first += treeFanout) {
            Node parent{Object(ctx, call(ctx, [&] { return pdf_new_dict(ctx, doc, 3); })), 0};
            const size_t end = std::min(level.size(), first + treeFanout);
            guard(ctx, [&] {
                pdf_dict_put(ctx, parent.object.get(), PDF_NAME(Type), PDF_NAME(Pages));
                pdf_obj* kids =
                    pdf_dict_put_array(ctx, parent.object.get(), PDF_NAME(Kids), int(end - first));
                for (size_t i = first; i < end; ++i)
                    pdf_array_push(ctx, kids, level[i].object.get());
            });
            for (size_t i = first; i < end; ++i)
                parent.count += level[i].count;
            guard(ctx, [&] { pdf_dict_put_int(ctx, parent.object.get(), PDF_NAME(Count), parent.count); });
            parents.push_back(std::move(parent));
        }
        level = std::move(parents);
    } while (level.size() > 1);
    guard(ctx, [&] {
        pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        pdf_dict_put(ctx, catalog, PDF_NAME(Pages), level.front().object.get());
    });
}

} // namespace

// One document opened in a context of its own.
class PdfDocument::View {
  public:
    explicit View(const SharedContext& shared) : m_ctx(shared.clone()) {}
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View() {
        release(m_ctx, [&] { pdf_drop_document(m_ctx, m_doc); });
        fz_drop_context(m_ctx);
    }

    // Opens the document from a stream of the file, unlocked with the password when it needs one, and
    // counts its pages; throws mupdf::Error when its page tree is damaged. A document that stays locked
    // has no page.
    void open(int fd, int64_t size, Watchdog* watchdog, const QByteArray& password) {
        Budget budget(watchdog, Budget::opening);
        Stream stream(m_ctx, call(m_ctx, [&] { return openFileStream(m_ctx, fd, size); }));
        m_doc = call(m_ctx, [&] { return pdf_open_document_with_stream(m_ctx, stream.get()); });
        m_locked = call(m_ctx, [&] { return pdf_needs_password(m_ctx, m_doc); });
        if (m_locked && !password.isEmpty())
            m_locked =
                !call(m_ctx, [&] { return pdf_authenticate_password(m_ctx, m_doc, password.constData()); });
        if (m_locked)
            return;
        const std::vector<pdf_obj*> pages = pageObjects(m_ctx, m_doc, size_t(std::max<int64_t>(size, 0)));
        replacePageTree(m_ctx, m_doc, pages);
        m_count = int(pages.size());
        if (budget.exceeded())
            throw mupdf::Error(FZ_ERROR_MEMORY, "over budget");
    }

    fz_context* ctx() const { return m_ctx; }
    pdf_document* doc() const { return m_doc; }
    bool locked() const { return m_locked; }
    int count() const { return m_count; }

    // The thread that used the view last.
    std::thread::id user;

  private:
    fz_context* m_ctx;
    pdf_document* m_doc = nullptr;
    bool m_locked = false;
    int m_count = 0;
};

PdfDocument::Lease::Lease(std::shared_ptr<const PdfDocument> document, std::unique_ptr<View> view)
    : m_document(std::move(document)), m_view(std::move(view)) {}

PdfDocument::Lease::Lease(Lease&&) noexcept = default;

PdfDocument::Lease::~Lease() {
    if (m_view)
        m_document->giveBack(std::move(m_view));
}

fz_context* PdfDocument::Lease::ctx() const {
    return m_view->ctx();
}

pdf_document* PdfDocument::Lease::doc() const {
    return m_view->doc();
}

bool PdfDocument::Lease::locked() const {
    return m_view->locked();
}

int PdfDocument::Lease::count() const {
    return m_view->count();
}

Watchdog* PdfDocument::Lease::watchdog() const {
    return m_document->watchdog();
}

PdfDocument::PdfDocument(Private, int fd, qint64 size) : m_fd(fd), m_size(size) {}

PdfDocument::~PdfDocument() {
    m_idle.clear(); // every view is idle: a lease keeps its document alive
    m_password.fill('\0');
    ::close(m_fd);
}

std::shared_ptr<const PdfDocument> PdfDocument::open(const QByteArray& path, const QByteArray& password) {
    // Not blocking, so that a named pipe cannot stall the opening; reading a regular file never blocks.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw DossierError(DossierError::Code::unreadable);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw DossierError(DossierError::Code::unreadable);
    }
    // A PDF says so in its first kilobyte ("%PDF-"); a file with bytes and no such mark is another kind
    // of file (an image, a text) named .pdf.
    if (info.st_size > 0) {
        QByteArray head(1024, '\0');
        const ssize_t got = ::pread(fd, head.data(), size_t(head.size()), 0);
        if (got >= 0 && !head.left(got).contains("%PDF-")) {
            ::close(fd);
            throw DossierError(DossierError::Code::notPdf);
        }
    }
    std::shared_ptr<PdfDocument> document;
    try {
        document = std::make_shared<PdfDocument>(Private{}, fd, qint64(info.st_size));
        document->m_password = password;
    } catch (...) {
        ::close(fd);
        throw;
    }

    try {
        const Lease lease = document->lease();
        fz_context* ctx = lease.ctx();
        pdf_document* doc = lease.doc();
        if (lease.locked())
            throw DossierError(password.isEmpty() ? DossierError::Code::locked
                                                  : DossierError::Code::wrongPassword);
        const int count = lease.count();
        // A file that needed repair is only accepted when nothing is lost: it has pages and each is whole.
        document->m_repaired = call(ctx, [&] { return pdf_was_repaired(ctx, doc); });
        if (document->m_repaired) {
            if (count <= 0)
                throw DossierError(DossierError::Code::unreadable);
            for (int number = 0; number < count; ++number) {
                if (call(ctx, [&] { return pageDamaged(ctx, doc, number); }))
                    throw DossierError(DossierError::Code::unreadable);
            }
        }
        if (count <= 0)
            throw DossierError(DossierError::Code::empty);
        document->m_count = count;
    } catch (const mupdf::Error&) {
        throw DossierError(DossierError::Code::unreadable);
    }
    return document;
}

std::optional<PdfDocument::PageBox> PdfDocument::pageBox(int number) const {
    if (number < 0 || number >= m_count)
        return std::nullopt;
    try {
        const Lease lease = this->lease();
        fz_context* ctx = lease.ctx();
        fz_rect media = fz_make_rect(0, 0, 612, 792); // without a media box: MuPDF's default, US Letter
        fz_rect crop{};
        bool cropped = false;
        int rotation = 0;
        guard(ctx, [&] {
            pdf_obj* page = pdf_lookup_page_obj(ctx, lease.doc(), number);
            readRect(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)), media);
            cropped = readRect(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(CropBox)), crop);
            rotation = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)));
        });
        fz_rect box = media;
        if (cropped) { // the part of the crop box inside the media box, maybe of zero size
            box.x0 = std::max(crop.x0, media.x0);
            box.y0 = std::max(crop.y0, media.y0);
            box.x1 = std::max(box.x0, std::min(crop.x1, media.x1));
            box.y1 = std::max(box.y0, std::min(crop.y1, media.y1));
        }
        // Like MuPDF: any angle, snapped to the nearest multiple of 90 degrees.
        rotation %= 360;
        if (rotation < 0)
            rotation += 360;
        rotation = (rotation + 45) / 90 * 90 % 360;
        return PageBox{QRectF(QPointF(box.x0, box.y0), QPointF(box.x1, box.y1)), rotation};
    } catch (const mupdf::Error&) {
        return std::nullopt;
    }
}

PdfDocument::Lease PdfDocument::lease() const {
    // Preferably the view this thread used before: the images it decoded are cached with its document.
    const std::thread::id self = std::this_thread::get_id();
    std::unique_ptr<View> view;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            auto chosen =
                std::find_if(m_idle.begin(), m_idle.end(), [&](const auto& v) { return v->user == self; });
            if (chosen == m_idle.end())
                chosen = m_idle.end() - 1;
            view = std::move(*chosen);
            m_idle.erase(chosen);
        }
    }
    if (!view)
        view = openView();
    view->user = self;
    return Lease(shared_from_this(), std::move(view));
}

std::unique_ptr<PdfDocument::View> PdfDocument::openView() const {
    auto view = std::make_unique<View>(m_context);
    view->open(m_fd, m_size, &m_watchdog, m_password);
    return view;
}

void PdfDocument::giveBack(std::unique_ptr<View> view) const {
    const std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(view));
}

} // namespace folvan::internal
