/*
 * Reads the words of a set of pages in the background, one page at a time, as a loop between
 * readNext() and finished(). readNext() picks a page and hands a job to m_jobs; finished() files
 * the result and calls readNext() again. The calls that may change what comes next also end in
 * readNext(), which does nothing while a job is out. m_run and the page's state, both copied into
 * the job, decide whether its result still counts.
 */
#include "model/TextReading.h"

#include <FolvanCore/Dossier.h>
#include <FolvanCore/TextLayer.h>

namespace folvan {

TextReading::TextReading(QObject* parent) : QObject(parent) {}

TextReading::~TextReading() {
    stop();
}

TextReading::Reader TextReading::readerOf(std::shared_ptr<const Dossier> dossier) {
    return [dossier = std::move(dossier)](int index, int rotation, double skew, std::stop_token stop) {
        const std::optional<PdfPage> page = dossier->page(index);
        // A page the dossier does not give yields an empty list, so it counts as read, not failed.
        return page ? TextLayer::read(*page, rotation, skew, std::move(stop)) : std::vector<PageWord>{};
    };
}

void TextReading::start(Reader reader, const std::vector<PageState>& pages) {
    stop();
    m_reader = std::move(reader);
    for (const PageState& page : pages) {
        m_order.push_back(page.index);
        m_entries.insert_or_assign(page.index, Entry{page, std::nullopt});
    }
    readNext();
}

void TextReading::stop() {
    // A job still out keeps its old number: started under run 1, it is dropped by finished() once
    // a new start() has made m_run 2. m_busy stays set until then, so the new scan's first page
    // waits for that job to end.
    ++m_run;
    m_stopReading.request_stop();
    m_reader = {};
    m_order.clear();
    m_entries.clear();
    m_selected.reset();
}

void TextReading::update(const std::vector<PageState>& pages) {
    for (const PageState& page : pages) {
        const auto entry = m_entries.find(page.index);
        if (entry != m_entries.end() && !(entry->second.state == page)) {
            // The fresh entry also clears failed, which gives a page that could not be read
            // another try.
            entry->second = Entry{page, std::nullopt};
            if (m_reading == page.index)
                m_stopReading.request_stop(); // read in a state that is gone
        }
    }
    readNext();
}

void TextReading::select(int index) {
    m_selected = index;
    readNext();
}

void TextReading::setPaused(bool paused) {
    m_paused = paused;
    readNext();
}

SearchableText TextReading::text() const {
    SearchableText text;
    for (const auto& [index, entry] : m_entries)
        if (entry.words)
            text.read.insert(entry.state.index,
                             PageWords{entry.state.rotation, entry.state.skew, *entry.words});
    return text;
}

int TextReading::readCount() const {
    int count = 0;
    for (const auto& [index, entry] : m_entries)
        count += entry.words ? 1 : 0;
    return count;
}

std::optional<int> TextReading::nextIndex() const {
    const auto wanted = [this](int index) {
        const auto entry = m_entries.find(index);
        return entry != m_entries.end() && !entry->second.state.excluded && !entry->second.words &&
               !entry->second.failed;
    };
    // With pages 0, 1, 2 in order, 0 read and 2 selected, 2 comes first and then 1.
    if (m_selected && wanted(*m_selected))
        return m_selected;
    for (int index : m_order)
        if (wanted(index))
            return index;
    return std::nullopt;
}

void TextReading::readNext() {
    if (m_busy || m_paused || !m_reader)
        return;
    const std::optional<int> index = nextIndex();
    if (!index)
        return;
    m_busy = true;
    m_reading = index;
    // A stop source stays stopped once asked, so reusing it would cancel the next page from the
    // start.
    m_stopReading = std::stop_source();
    const PageState state = m_entries.at(*index).state;
    m_jobs.run(
        [reader = m_reader, state, stop = m_stopReading.get_token()]() {
            std::optional<std::vector<PageWord>> words;
            try {
                words = reader(state.index, state.rotation, state.skew, stop);
            } catch (...) {
                // Writing reads the page again and reports what stops it.
            }
            return words;
        },
        [this, run = m_run, state](const std::optional<std::vector<PageWord>>& words) {
            finished(run, state, words);
        });
}

void TextReading::finished(int run, const PageState& state, std::optional<std::vector<PageWord>> words) {
    // Cleared for a dropped result too, otherwise readNext() would never start another page.
    m_busy = false;
    m_reading.reset();
    if (run == m_run) {
        const auto entry = m_entries.find(state.index);
        // A page edited while it was read is read again in its new state.
        if (entry != m_entries.end() && entry->second.state == state) {
            // No list means the reader threw; without this mark nextIndex() would pick the same
            // page again and again.
            entry->second.failed = !words;
            entry->second.words = std::move(words);
            emit pageDone(state.index);
        }
    }
    readNext();
}

} // namespace folvan
