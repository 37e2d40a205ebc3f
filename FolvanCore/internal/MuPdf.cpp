/*
 * Wraps MuPDF contexts so that each is dropped with its owner and prints no messages; a failed
 * creation throws std::bad_alloc.
 */
#include "FolvanCore/internal/MuPdf.h"

#include <new>

namespace folvan::mupdf {

namespace {
void ignoreMessage(void*, const char*) {}
} // namespace

void quiet(fz_context* ctx) {
    fz_set_warning_callback(ctx, ignoreMessage, nullptr);
    fz_set_error_callback(ctx, ignoreMessage, nullptr);
}

Context::Context() : m_ctx(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT)) {
    if (!m_ctx)
        throw std::bad_alloc();
    quiet(m_ctx);
}

Context::~Context() {
    fz_drop_context(m_ctx);
}

// MuPDF calls back with this as user data, so the object must keep its address while its context
// or a clone lives.
SharedContext::SharedContext() : m_locks{this, &SharedContext::lock, &SharedContext::unlock} {
    m_ctx = fz_new_context(nullptr, &m_locks, FZ_STORE_DEFAULT);
    if (!m_ctx)
        throw std::bad_alloc();
    quiet(m_ctx);
}

SharedContext::~SharedContext() {
    fz_drop_context(m_ctx);
}

// The caller owns the clone and must drop it, before this object goes since both use its mutexes.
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

// Nothing is copied: the pointer stays valid only while the buffer lives unchanged.
std::pair<const char*, size_t> bytes(fz_context* ctx, fz_buffer* buffer) {
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(ctx, buffer, &data);
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace folvan::mupdf
