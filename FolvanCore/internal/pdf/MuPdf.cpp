/*
 * Bounds the memory and time of MuPDF work and wraps its contexts. The allocator charges blocks to
 * the calling thread's active Budget, which refuses those beyond its limit. Running out of memory,
 * passing the deadline kept by the Watchdog's thread, or a stop request all raise the abort flag
 * of the budget's cookie, which exceeded() reports. Budgets nest, so they must end in reverse
 * order on the thread that began them. Both kinds of context use this allocator and start out
 * silent.
 */
#include "FolvanCore/internal/pdf/MuPdf.h"

#include "FolvanCore/internal/analysis/StopRequest.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>

namespace folvan::internal::mupdf {

namespace {

// A cookie's abort flag is set from other threads (the watchdog's, a stop request's) while MuPDF
// reads it: both sides go through atomic access here.
void raiseAbort(fz_cookie* cookie) {
    // Relaxed order is enough: the flag announces no other data.
    std::atomic_ref(cookie->abort).store(1, std::memory_order_relaxed);
}

bool aborted(const fz_cookie* cookie) {
    return std::atomic_ref(const_cast<int&>(cookie->abort)).load(std::memory_order_relaxed) != 0;
}

void ignoreMessage(void*, const char*) {}

// Null means that this thread's allocations are not counted.
thread_local Budget* activeBudget = nullptr;

// Every block carries a header: its size and the budget it was counted against, so that freeing it
// gives the bytes back to that budget while it is still the thread's.
struct alignas(std::max_align_t) Header {
    size_t size;
    Budget* budget;
};

void* allocate(void*, size_t size) {
    Budget* budget = activeBudget;
    // The overflow test comes first, so a size that cannot be served is never charged.
    if (size > SIZE_MAX - sizeof(Header) || (budget && !budget->take(size)))
        return nullptr;
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!header) {
        if (budget)
            budget->give(size);
        return nullptr;
    }
    *header = {size, budget};
    // MuPDF sees only the memory after the header; the header's alignment keeps that memory
    // aligned for any ordinary type.
    return header + 1;
}

void release(void*, void* block) {
    if (!block)
        return;
    Header* header = static_cast<Header*>(block) - 1;
    // A block freed under a nested budget, or on another thread, gives nothing back.
    if (header->budget && header->budget == activeBudget)
        header->budget->give(header->size);
    std::free(header);
}

void* reallocate(void* user, void* block, size_t size) {
    if (!block)
        return allocate(user, size);
    if (size == 0) {
        release(user, block);
        return nullptr;
    }
    Header* old = static_cast<Header*>(block) - 1;
    // Copied now, because realloc may move or free the old header.
    const Header before = *old;
    Budget* budget = activeBudget;
    const bool counted = before.budget && before.budget == budget;
    if (size > SIZE_MAX - sizeof(Header))
        return nullptr;
    // Only growth is charged when the block already counts here: 100 to 150 bytes takes 50. A
    // block from elsewhere is charged its full new size. On refusal the old block stays valid, as
    // realloc's contract demands.
    if (budget && size > (counted ? before.size : 0) && !budget->take(size - (counted ? before.size : 0)))
        return nullptr;
    auto* header = static_cast<Header*>(std::realloc(old, sizeof(Header) + size));
    if (!header) {
        if (budget && size > (counted ? before.size : 0))
            budget->give(size - (counted ? before.size : 0));
        return nullptr;
    }
    // Given back only after realloc succeeded, since a failure leaves the old block at its old
    // size.
    if (counted && size < before.size)
        budget->give(before.size - size);
    *header = {size, budget};
    return header + 1;
}

const fz_alloc_context allocator{nullptr, allocate, reallocate, release};

} // namespace

const fz_alloc_context* budgetedAllocator() {
    return &allocator;
}

Watchdog::~Watchdog() {
    {
        // Set under the mutex, so that run() cannot miss it between testing the flag and starting
        // to wait.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void Watchdog::watch(fz_cookie* cookie, std::chrono::steady_clock::time_point deadline) {
    {
        const std::lock_guard lock(m_mutex);
        // The thread starts with the first cookie watched.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_watched.emplace_back(cookie, deadline);
    }
    m_changed.notify_all();
}

void Watchdog::forget(fz_cookie* cookie) {
    // run() raises flags under this same mutex, so once forget returns the watchdog no longer
    // touches the cookie, and its owner may destroy it.
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_watched, [&](const auto& watched) { return watched.first == cookie; });
}

// Holds the mutex except while waiting. Expired entries stay listed until forgotten but do not set
// the next wake-up, so they cause no busy loop; with no deadline ahead, it sleeps until notified.
void Watchdog::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const auto now = std::chrono::steady_clock::now();
        auto next = std::chrono::steady_clock::time_point::max();
        for (auto& [cookie, deadline] : m_watched) {
            if (deadline <= now)
                raiseAbort(cookie);
            else
                next = std::min(next, deadline);
        }
        if (next == std::chrono::steady_clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, next);
    }
}

Budget::Budget(Watchdog* watchdog, Limits limits)
    : m_watchdog(watchdog), m_limits(limits), m_outer(activeBudget) {
    activeBudget = this;
    if (m_watchdog)
        m_watchdog->watch(&m_cookie, std::chrono::steady_clock::now() + limits.time);
    if (const std::stop_token stop = internal::StopScope::current(); stop.stop_possible())
        m_stopAborts.emplace(stop, [this] { raiseAbort(&m_cookie); });
}

Budget::~Budget() {
    if (m_watchdog)
        m_watchdog->forget(&m_cookie);
    // Hands the thread back to the enclosing budget, if there was one.
    activeBudget = m_outer;
}

Budget* Budget::current() {
    return activeBudget;
}

bool Budget::exceeded() const {
    return m_overdrawn || aborted(&m_cookie);
}

// Renews the time only: bytes held, an overdraft and a raised abort flag all remain, so an
// exceeded budget stays exceeded.
void Budget::restart() {
    if (!m_watchdog)
        return;
    // watch() adds an entry without replacing one, so the old deadline must go first or it would
    // still fire.
    m_watchdog->forget(&m_cookie);
    m_watchdog->watch(&m_cookie, std::chrono::steady_clock::now() + m_limits.time);
}

bool Budget::take(size_t bytes) {
    // With this limit set, an abort for whatever reason also fails allocations, which stops work
    // that does not look at the cookie.
    if (m_limits.timeFailsAllocations && aborted(&m_cookie))
        return false;
    // The min keeps the subtraction from wrapping. With a limit of 100 and 70 held, a request for
    // 40 exceeds the 30 left: it is refused, and 70 stay held.
    if (bytes > m_limits.memory - std::min(m_held, m_limits.memory)) {
        m_overdrawn = true;
        raiseAbort(&m_cookie);
        return false;
    }
    m_held += bytes;
    return true;
}

void quiet(fz_context* ctx) {
    fz_set_warning_callback(ctx, ignoreMessage, nullptr);
    fz_set_error_callback(ctx, ignoreMessage, nullptr);
}

DroppedContent::DroppedContent(fz_context* ctx) : m_ctx(ctx) {
    // A warning equal to the last one is only counted by MuPDF, not passed on: forget the last one.
    fz_flush_warnings(ctx);
    fz_set_warning_callback(ctx, note, this);
}

DroppedContent::~DroppedContent() {
    // Pending warnings are flushed while note is still installed; then the callback must go, as it
    // holds a pointer to this object.
    fz_flush_warnings(m_ctx);
    quiet(m_ctx);
}

bool DroppedContent::drops(const char* message) {
    static constexpr std::string_view dropping[] = {
        "ignoring XObject",             // of an unknown subtype, or a PostScript one
        "cannot find XObject resource", // named by the content but absent
        "cannot load font",             // its text is not drawn
        "cannot render glyph",          // one letter is not drawn
    };
    const std::string_view text(message);
    // Only the start is compared, because details such as a name may follow it.
    return std::any_of(std::begin(dropping), std::end(dropping),
                       [&](std::string_view start) { return text.starts_with(start); });
}

void DroppedContent::note(void* user, const char* message) {
    if (drops(message))
        ++static_cast<DroppedContent*>(user)->m_count;
}

// Without locks, this context must not be cloned for use by other threads.
Context::Context() : m_ctx(fz_new_context(budgetedAllocator(), nullptr, FZ_STORE_DEFAULT)) {
    if (!m_ctx)
        throw std::bad_alloc();
    quiet(m_ctx);
}

Context::~Context() {
    fz_drop_context(m_ctx);
}

SharedContext::SharedContext() : m_locks{this, &SharedContext::lock, &SharedContext::unlock} {
    // MuPDF calls back into this object's mutexes, so it must stay in place for as long as the
    // context or a clone lives.
    m_ctx = fz_new_context(budgetedAllocator(), &m_locks, FZ_STORE_DEFAULT);
    if (!m_ctx)
        throw std::bad_alloc();
    quiet(m_ctx);
}

SharedContext::~SharedContext() {
    fz_drop_context(m_ctx);
}

// For use by another thread. The caller owns the clone and must drop it before this object ends.
fz_context* SharedContext::clone() const {
    fz_context* ctx = fz_clone_context(m_ctx);
    if (!ctx)
        throw std::bad_alloc();
    quiet(ctx);
    return ctx;
}

void SharedContext::lock(void* user, int lock) {
    static_cast<SharedContext*>(user)->m_mutexes[lock].lock();
}

void SharedContext::unlock(void* user, int lock) {
    static_cast<SharedContext*>(user)->m_mutexes[lock].unlock();
}

// A view into the buffer, not a copy: it holds until the buffer is changed or dropped. Use the
// size, as no terminating zero is promised.
std::pair<const char*, size_t> bytes(fz_context* ctx, fz_buffer* buffer) {
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(ctx, buffer, &data);
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace folvan::internal::mupdf
