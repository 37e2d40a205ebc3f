#pragma once

#include "FolvanCore/internal/pdf/MuPdf.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace folvan::internal {

// An opened PDF file, usable from several threads at once.
//
// MuPDF documents and contexts serve one thread at a time, so each concurrent user borrows a view of its
// own: a context cloned from a shared one (which carries the lock callbacks) and the document opened in
// it. Views are made on demand and kept for reuse, so there are never more of them than threads that
// used the document at the same time; a thread gets back the view it used last when that one is free,
// with the images it decoded still cached. Every view reads the file through one descriptor opened
// once, so the document stays readable even if the file is moved or deleted while it is open.
class PdfDocument : public std::enable_shared_from_this<PdfDocument> {
    struct Private {};

  public:
    // The crop box and the own rotation of one page, as read from its dictionary.
    struct PageBox {
        QRectF cropBox; // points, PDF space; the media box when there is no crop box
        int rotation;   // /Rotate reduced to 0, 90, 180 or 270
    };

    class View;

    // A view lent to the calling thread until the lease ends.
    class Lease {
      public:
        Lease(std::shared_ptr<const PdfDocument> document, std::unique_ptr<View> view);
        Lease(Lease&&) noexcept;
        Lease& operator=(Lease&&) = delete;
        ~Lease();

        fz_context* ctx() const;
        pdf_document* doc() const;
        // Whether the document needs a password; then it has no page.
        bool locked() const;
        // The number of pages found in the page tree.
        int count() const;
        // Ends the budgets of operations on the document that run out of time.
        mupdf::Watchdog* watchdog() const;

      private:
        std::shared_ptr<const PdfDocument> m_document;
        std::unique_ptr<View> m_view;
    };

    // Opens the file; throws DossierError: notPdf (another kind of file), unreadable (a damaged PDF
    // whose pages lost content), locked (a user password is needed and none was given),
    // wrongPassword (the password given does not open it), empty (no page). The password unlocks
    // every view of the document; it is kept in memory only, while the document lives.
    static std::shared_ptr<const PdfDocument> open(const QByteArray& path, const QByteArray& password = {});

    PdfDocument(Private, int fd, qint64 size);
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;
    ~PdfDocument();

    int count() const { return m_count; }
    // Whether MuPDF had to rebuild the file's cross-reference table to open it: a damaged file, or one
    // still being written.
    bool repaired() const { return m_repaired; }
    // The page's box and rotation (number from 0), or nothing when the page cannot be read.
    std::optional<PageBox> pageBox(int number) const;
    // A view of the document for the calling thread; throws mupdf::Error when none can be made.
    Lease lease() const;
    // Ends the budgets of operations on the document that run out of time.
    mupdf::Watchdog* watchdog() const { return &m_watchdog; }

  private:
    std::unique_ptr<View> openView() const;
    void giveBack(std::unique_ptr<View> view) const;

    int m_fd;
    qint64 m_size;
    QByteArray m_password;
    int m_count = 0;
    bool m_repaired = false;
    mutable mupdf::Watchdog m_watchdog; // stopped after the views, which its budgets may watch
    mupdf::SharedContext m_context;
    mutable std::mutex m_mutex;
    mutable std::vector<std::unique_ptr<View>> m_idle;
};

} // namespace folvan::internal
