#pragma once

#include "model/JobRunner.h"

#include <FolvanCore/PageState.h>
#include <FolvanCore/PageWords.h>

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace folvan {

class Dossier;

// The accurate reading of the kept pages' words, made one page at a time on a worker while the user
// reviews, so that writing the PDFs need not wait for it: the selected page first, then the others
// in page order. A page whose record changes (turned, retyped, restored) is read again; writing reads
// whatever is still missing.
class TextReading : public QObject {
    Q_OBJECT

  public:
    // The words of the page with this index drawn in this rotation and skew; runs on the worker, and
    // may end early (throwing) once stop is requested.
    using Reader =
        std::function<std::vector<PageWord>(int index, int rotation, double skew, std::stop_token stop)>;

    explicit TextReading(QObject* parent = nullptr);
    ~TextReading() override; // stops the page being read and waits for it

    // Reads the pages of this dossier.
    static Reader readerOf(std::shared_ptr<const Dossier> dossier);

    // A new scan: forgets every reading and reads these pages.
    void start(Reader reader, const std::vector<PageState>& pages);
    // Forgets every reading, stops the one running and reads nothing more until the next start().
    void stop();
    // The records after an edit: a page whose record changed is read again.
    void update(const std::vector<PageState>& pages);
    // The page the user is looking at goes before the others.
    void select(int index);
    // No new page is read while paused (writing reads alone).
    void setPaused(bool paused);

    // The words read in the pages' present geometry, for writing.
    SearchableText text() const;
    // How many pages are read in their present state.
    int readCount() const;
    // True while a page is being read.
    bool busy() const { return m_busy; }

  signals:
    // A page was read, or could not be (then writing tries again).
    void pageDone(int index);

  private:
    struct Entry {
        PageState state;
        std::optional<std::vector<PageWord>> words;
        bool failed = false; // not tried again until the record changes
    };

    void readNext();
    std::optional<int> nextIndex() const;
    void finished(int run, const PageState& state, std::optional<std::vector<PageWord>> words);

    Reader m_reader;
    std::vector<int> m_order; // page indexes in page order
    std::map<int, Entry> m_entries;
    std::optional<int> m_selected;
    bool m_paused = false;
    bool m_busy = false;
    int m_run = 0; // counts start() and stop(), so that a late reading of an old scan is dropped
    std::optional<int> m_reading;   // the page being read
    std::stop_source m_stopReading; // stops it when its outcome is no longer wanted
    JobRunner m_jobs{this};         // last: waits for the page being read before the rest goes
};

} // namespace folvan
