#include "FolvanCore/Dossier.h"

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/FileWriteError.h"
#include "FolvanCore/Stopped.h"
#include "FolvanCore/TextLayer.h"
#include "FolvanCore/internal/analysis/ParallelScan.h"
#include "FolvanCore/internal/analysis/StopRequest.h"
#include "FolvanCore/internal/output/OutputPlan.h"
#include "FolvanCore/internal/output/PageExport.h"
#include "FolvanCore/internal/pdf/PageRenderer.h"
#include "FolvanCore/internal/pdf/PdfDocument.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <optional>
#include <vector>

namespace folvan {

Dossier::Dossier(const QString& path) : Dossier(NativePath{QFile::encodeName(path)}) {
    m_url = path;
}

Dossier::Dossier(const NativePath& path)
    : m_url(QFile::decodeName(path.bytes)), m_document(internal::PdfDocument::open(path.bytes)) {}

Dossier::Dossier(const NativePath& path, const QString& password)
    : m_url(QFile::decodeName(path.bytes)),
      m_document(internal::PdfDocument::open(path.bytes, password.toUtf8())) {}

int Dossier::count() const {
    return m_document->count();
}

std::optional<PdfPage> Dossier::page(int index) const {
    const std::optional<internal::PdfDocument::PageBox> box = m_document->pageBox(index);
    if (!box)
        return std::nullopt;
    return PdfPage(m_document, index, box->cropBox, box->rotation);
}

QImage Dossier::image(const PageState& state, double longEdge) const {
    const std::optional<PdfPage> page = this->page(state.index);
    if (!page)
        return {};
    return internal::PageRenderer::image(*page, state.rotation, state.skew, longEdge);
}

std::vector<PageState> Dossier::scan(const std::function<void(int done, int total)>& progress, int threads,
                                     std::stop_token stop) const {
    return scanWithVehicle(progress, threads, std::move(stop)).pages;
}

int Dossier::scanWorkers(int pages, int threads) {
    return internal::ParallelScan::workers(threads, pages);
}

ScannedPages Dossier::scanWithVehicle(const std::function<void(int done, int total)>& progress, int threads,
                                      std::stop_token stop) const {
    // Each page's text is written by the one worker that analyses it.
    std::vector<QString> texts(static_cast<size_t>(std::max(count(), 0)));
    internal::ParallelScan::Steps steps;
    steps.count = count();
    steps.stop = std::move(stop);
    // Without its recognition engine the scan would call every page blank or untitled: refuse at
    // once. The check loads the engine on the thread that will use it.
    steps.prepare = &Analyzer::checkEngine;
    // The show-through test that an analysis made already, by page. Each entry is written by the
    // analysis of its page, and read by its test, which the scan starts only once that analysis is known.
    std::vector<std::optional<bool>> showsThrough(static_cast<std::size_t>(steps.count));
    steps.analyse = [this, &texts, &showsThrough](int index) -> std::optional<Analysis> {
        const std::optional<PdfPage> source = page(index);
        if (!source)
            return std::nullopt;
        Analysis analysis = Analyzer::analyse(*source, &showsThrough[static_cast<std::size_t>(index)]);
        if (analysis.damaged)
            return std::nullopt;
        texts[static_cast<size_t>(index)] = analysis.text;
        return analysis;
    };
    steps.showThrough = [this, &showsThrough](int index) {
        if (const std::optional<bool> known = showsThrough[static_cast<std::size_t>(index)])
            return *known;
        const std::optional<PdfPage> source = page(index);
        return source && Analyzer::showThrough(*source);
    };
    ScannedPages scanned{internal::ParallelScan::run(steps, progress, threads), {}};
    std::vector<PageReading> readings;
    for (const PageState& state : scanned.pages)
        if (!state.excluded && state.index >= 0 && state.index < int(texts.size()))
            readings.push_back({state.type, texts[static_cast<size_t>(state.index)]});
    scanned.vehicle = VehicleReading::identity(readings);
    return scanned;
}

QString Dossier::identify(const PageState& state) const {
    const std::optional<PdfPage> source = page(state.index);
    if (!source)
        return {};
    return Analyzer::identify(*source, state.rotation, state.skew);
}

std::vector<PageState> Dossier::ordered(std::vector<PageState> states) {
    return internal::outputOrder(std::move(states));
}

std::vector<OutputPdf> Dossier::generate(const std::vector<PageState>& states, const QString& vehicle,
                                         const QString& folder, const SearchableText& text,
                                         std::stop_token stop) const {
    // Every check is made before the first file is written.
    const std::vector<internal::PlannedOutput> plan = internal::planOutputs(states, vehicle);
    // Reading a page's words ends early on a stop; the set is then not kept.
    const internal::StopScope scope(stop);
    std::vector<OutputPdf> outputs;
    const auto stopHere = [&] {
        if (!stop.stop_requested())
            return;
        for (const OutputPdf& written : outputs)
            QFile::remove(written.url);
        throw Stopped();
    };
    for (const internal::PlannedOutput& output : plan) {
        // Under the folder as given: a relative one stays relative, so a working directory whose
        // name is not text is never decoded.
        const QString target = QDir(folder).filePath(output.fileName);
        std::vector<internal::ExportItem> items;
        for (const PageState& state : output.pages) {
            stopHere();
            const std::optional<PdfPage> source = page(state.index);
            if (!source) // never announce a page that is not written
                throw FileWriteError(FileWriteError::Code::fileNotWritten, target);
            items.push_back({*source, state.rotation, state.skew,
                             TextLayer::wordsFor(text, state.index, *source, state.rotation, state.skew)});
        }
        // A write error ends generation here; the documents already written stay in the folder.
        stopHere();
        try {
            internal::exportPages(items, target);
        } catch (const FileWriteError&) {
            stopHere(); // a write cut short by the stop is the stop (the file is not left)
            throw;
        }
        outputs.push_back({target, output.label});
    }
    stopHere(); // words read after a stop may be missing from the last file
    return outputs;
}

namespace {

// The reviewed state of a page: index|effective type|rotation|excluded, e.g. "4|Facture (2)|90|false".
QString correctionKey(int index, const QString& effectiveType, int rotation, bool excluded) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(QString::number(index), effectiveType, QString::number(rotation),
             excluded ? QStringLiteral("true") : QStringLiteral("false"));
}

QString correctionKey(const PageState& state) {
    return correctionKey(state.index, state.excluded ? QString() : state.type, state.rotation,
                         state.excluded);
}

} // namespace

std::vector<Correction> Dossier::newCorrections(const std::vector<PageState>& states, const QString& source,
                                                const QString& version) {
    std::vector<Correction> corrections;
    for (const PageState& state : states) {
        if (!state.corrected())
            continue;
        // Recorded before the title is read, so one state of a page is never logged twice.
        const QString key = correctionKey(state);
        if (m_logged.contains(key))
            continue;
        m_logged.insert(key);
        QString title;
        if (!state.blank) {
            if (const std::optional<PdfPage> pdfPage = page(state.index))
                title = Analyzer::titleText(*pdfPage, state.rotation, state.skew);
        }
        corrections.emplace_back(state, source, version, title);
    }
    return corrections;
}

void Dossier::forgetCorrections(const std::vector<Correction>& corrections) {
    for (const Correction& correction : corrections)
        m_logged.remove(correctionKey(correction.page - 1, correction.corrige.type,
                                      correction.corrige.rotation, correction.corrige.ecartee));
}

} // namespace folvan
