#pragma once

#include "FolvanCore/Correction.h"
#include "FolvanCore/OutputPdf.h"
#include "FolvanCore/PageState.h"
#include "FolvanCore/PageWords.h"
#include "FolvanCore/PdfPage.h"
#include "FolvanCore/VehicleIdentity.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace folvan {

// A file path as the file system holds it: bytes, which need not be UTF-8.
struct NativePath {
    QByteArray bytes;
};

// The page records of a scan and what their text says of the vehicle.
struct ScannedPages {
    std::vector<PageState> pages;
    VehicleIdentity vehicle; // from the lines the analysis read on the kept, typed pages
};

// One opened scan. Owns the document; its pages stay valid while the dossier lives.
// Every const operation may be called from any thread.
class Dossier {
  public:
    explicit Dossier(const QString& path); // throws DossierError
    // Opens the file of any name the file system accepts; url() is the name as text, for showing.
    explicit Dossier(const NativePath& path); // throws DossierError
    // A PDF locked by a user password, opened with it: the password is used to read the file only,
    // kept in memory while the dossier lives and never written anywhere.
    Dossier(const NativePath& path, const QString& password); // throws DossierError

    QString url() const { return m_url; }
    int count() const;
    std::optional<PdfPage> page(int index) const;
    QImage image(const PageState& state, double longEdge) const;

    // Analyses every page; progress(n, total) is called once per page, n rising from 1 to total: page
    // n is being read once n-1 pages have been read, whichever they are.
    // threads = 0 uses one worker per core. Once `stop` is requested the pages being read end early and
    // the scan throws Stopped, leaving the dossier as it was.
    std::vector<PageState> scan(const std::function<void(int done, int total)>& progress, int threads = 0,
                                std::stop_token stop = {}) const;
    // The same scan, with the plate and holder read from the pages' text (no page is read again).
    ScannedPages scanWithVehicle(const std::function<void(int done, int total)>& progress, int threads = 0,
                                 std::stop_token stop = {}) const;
    // The pages a scan of `pages` pages reads side by side when given `threads`, as scan() counts them.
    static int scanWorkers(int pages, int threads = 0);
    QString identify(const PageState& state) const;
    static std::vector<PageState> ordered(std::vector<PageState> states);
    // Every page carries its words as invisible text unless text.enabled is false; the pages not
    // in text.read (or read in another rotation or skew) are read here. Once `stop` is requested,
    // between pages and files, the files written so far are removed and it throws Stopped.
    std::vector<OutputPdf> generate(const std::vector<PageState>& states, const QString& vehicle,
                                    const QString& folder, const SearchableText& text = {},
                                    std::stop_token stop = {}) const;
    std::vector<Correction> newCorrections(const std::vector<PageState>& states, const QString& source,
                                           const QString& version);
    // Takes back corrections given by newCorrections() that could not be written: they come again.
    void forgetCorrections(const std::vector<Correction>& corrections);

  private:
    QString m_url;
    std::shared_ptr<const internal::PdfDocument> m_document;
    QSet<QString> m_logged;
};

} // namespace folvan
