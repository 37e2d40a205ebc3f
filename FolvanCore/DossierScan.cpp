#include "FolvanCore/Analyzer.h"
#include "FolvanCore/Dossier.h"
#include "FolvanCore/internal/ParallelScan.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace folvan {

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
    std::ranges::stable_sort(states, {}, &PageState::index);
    std::ranges::stable_partition(states, &PageState::recto);
    return states;
}

} // namespace folvan
