#pragma once

// Small RAII wrappers over the MuPDF C API and the bridge from its exceptions to C++ ones.
//
// MuPDF reports failures with setjmp/longjmp (fz_try/fz_catch). A longjmp skips C++ destructors, so
// every MuPDF call runs inside guard()/call() whose body only calls MuPDF and assigns plain values
// declared outside it; a failure comes out of the wrapper as mupdf::Error. Every resource is owned by an
// Owned<> as soon as it exists, so a later failure releases it.

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace folvan::internal::mupdf {

// A failure reported by MuPDF, with its error code (FZ_ERROR_*) and message.
class Error : public std::runtime_error {
  public:
    Error(int code, const char* message)
        : std::runtime_error(message ? message : "MuPDF error"), m_code(code) {}
    int code() const { return m_code; }

  private:
    int m_code;
};

// Runs body under fz_try; throws Error when MuPDF throws. The body must not throw C++ exceptions and
// must not own C++ objects with destructors (the longjmp would skip them).
template <class Body> void guard(fz_context* ctx, Body&& body) {
    volatile bool failed = false;
    fz_try(ctx) {
        body();
    }
    fz_catch(ctx) {
        failed = true;
    }
    if (failed)
        throw Error(fz_caught(ctx), fz_caught_message(ctx));
}

// Like guard(), returning the body's value.
template <class Body> auto call(fz_context* ctx, Body&& body) {
    using Result = decltype(body());
    if constexpr (std::is_void_v<Result>) {
        guard(ctx, std::forward<Body>(body));
    } else {
        Result result{};
        guard(ctx, [&] { result = body(); });
        return result;
    }
}

// Runs body, which only releases MuPDF objects, under fz_try and drops a failure: releasing never
// throws nor ends the program (a MuPDF error outside any fz_try exits), so destructors can use it.
template <class Body> void release(fz_context* ctx, Body&& body) noexcept {
    fz_try(ctx) {
        body();
    }
    fz_catch(ctx) {}
}

// Owns one MuPDF object and drops it with the context it belongs to.
template <class T, auto Drop> class Owned {
  public:
    Owned() = default;
    Owned(fz_context* ctx, T* ptr) noexcept : m_ctx(ctx), m_ptr(ptr) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : m_ctx(other.m_ctx), m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            reset();
            m_ctx = other.m_ctx;
            m_ptr = std::exchange(other.m_ptr, nullptr);
        }
        return *this;
    }
    ~Owned() { reset(); }

    T* get() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    void reset() noexcept {
        if (T* ptr = std::exchange(m_ptr, nullptr))
            release(m_ctx, [&] { Drop(m_ctx, ptr); });
    }

  private:
    fz_context* m_ctx = nullptr;
    T* m_ptr = nullptr;
};

inline void dropPage(fz_context* ctx, pdf_page* page) {
    fz_drop_page(ctx, &page->super);
}

using Buffer = Owned<fz_buffer, fz_drop_buffer>;
using Device = Owned<fz_device, fz_drop_device>;
using Document = Owned<pdf_document, pdf_drop_document>;
using Font = Owned<fz_font, fz_drop_font>;
using GraftMap = Owned<pdf_graft_map, pdf_drop_graft_map>;
using Object = Owned<pdf_obj, pdf_drop_obj>;
using Output = Owned<fz_output, fz_drop_output>;
using Page = Owned<pdf_page, dropPage>;
using Path = Owned<fz_path, fz_drop_path>;
using Pixmap = Owned<fz_pixmap, fz_drop_pixmap>;
using Stream = Owned<fz_stream, fz_drop_stream>;

// Sets the abort flag of cookies whose deadline passed, from a thread of its own started on first use.
class Watchdog {
  public:
    Watchdog() = default;
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog();

    void watch(fz_cookie* cookie, std::chrono::steady_clock::time_point deadline);
    void forget(fz_cookie* cookie);

  private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<fz_cookie*, std::chrono::steady_clock::time_point>> m_watched;
    bool m_stopping = false;
    std::thread m_thread;
};

// The time and memory that one operation may spend in MuPDF on the calling thread: while it lives,
// MuPDF's allocations on this thread count against its memory (one beyond it fails as MuPDF's own
// out-of-memory error), and its cookie is aborted when the time has passed or the stop of the thread's
// step (internal::StopScope) is requested (MuPDF's interpreter stops at the next operator). Budgets
// nest: the innermost one counts.
class Budget {
  public:
    struct Limits {
        std::chrono::milliseconds time;
        size_t memory; // bytes held at once by the operation's allocations
        // Once the time has passed, every allocation fails as well: for MuPDF's work that takes no
        // cookie (writing a document), which allocates all along and so ends at its next allocation.
        bool timeFailsAllocations;
    };
    // Generous for any real page, tight enough that a hostile one ends within seconds.
    static constexpr Limits drawing{std::chrono::seconds(8), size_t(512) << 20, false};
    static constexpr Limits opening{std::chrono::seconds(20), size_t(1) << 30, false};
    // The time is for each step (a page added, the document written): see restart().
    static constexpr Limits writing{std::chrono::seconds(8), size_t(512) << 20, true};

    // watchdog may be null: then only the memory is bounded.
    Budget(Watchdog* watchdog, Limits limits);
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;
    ~Budget();

    fz_cookie* cookie() { return &m_cookie; }
    // Whether the operation ran out of time or memory, or was stopped.
    bool exceeded() const;
    // Gives the operation its whole time again from now, for its next step. Its memory stays counted.
    void restart();

    // For the allocator: the budget of the calling thread, or null.
    static Budget* current();
    bool take(size_t bytes);
    void give(size_t bytes) { m_held -= std::min(bytes, m_held); }

  private:
    Watchdog* m_watchdog;
    Limits m_limits;
    fz_cookie m_cookie{};
    size_t m_held = 0;
    bool m_overdrawn = false;
    Budget* m_outer;
    std::optional<std::stop_callback<std::function<void()>>> m_stopAborts;
};

// The allocator given to every context: MuPDF's blocks counted against the thread's Budget.
const fz_alloc_context* budgetedAllocator();

// A context of its own, for work that shares nothing with another thread.
class Context {
  public:
    Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context();

    fz_context* get() const { return m_ctx; }

  private:
    fz_context* m_ctx;
};

// A context whose clones may run on several threads at once: it carries the lock callbacks that
// MuPDF requires for sharing its caches. Clones must be dropped before it.
class SharedContext {
  public:
    SharedContext();
    SharedContext(const SharedContext&) = delete;
    SharedContext& operator=(const SharedContext&) = delete;
    ~SharedContext();

    // A new context sharing this one's caches, for one thread at a time; free it with fz_drop_context.
    fz_context* clone() const;

  private:
    static void lock(void* user, int lock);
    static void unlock(void* user, int lock);

    std::mutex m_mutexes[FZ_LOCK_MAX];
    fz_locks_context m_locks;
    fz_context* m_ctx;
};

// Silences MuPDF's warnings and error messages on ctx: failures come back as exceptions instead.
void quiet(fz_context* ctx);

// While it lives, notes MuPDF's warnings on ctx that tell of content left out of a drawing: an
// XObject (image or form) of an unknown kind or missing, a font or a glyph that could not be drawn.
// MuPDF goes on without that content, so the drawing is incomplete. The messages stay silent.
class DroppedContent {
  public:
    explicit DroppedContent(fz_context* ctx);
    DroppedContent(const DroppedContent&) = delete;
    DroppedContent& operator=(const DroppedContent&) = delete;
    ~DroppedContent();

    bool any() const { return m_count > 0; }
    // Whether a warning's message tells of content left out.
    static bool drops(const char* message);

  private:
    static void note(void* user, const char* message);

    fz_context* m_ctx;
    int m_count = 0;
};

// The bytes held by buffer.
std::pair<const char*, size_t> bytes(fz_context* ctx, fz_buffer* buffer);

} // namespace folvan::internal::mupdf
