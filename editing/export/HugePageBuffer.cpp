/*
 * Owns one block of raw memory, freed at destruction unless release() has handed it over.
 */
#include "editing/export/HugePageBuffer.h"

#include "base/AppError.h"

#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

void* allocate(std::size_t bytes) {
#ifdef Q_OS_LINUX
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    // aligned_alloc wants a size that is a multiple of the alignment: 3 MB becomes 4 MB.
    const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    if (void* memory = std::aligned_alloc(hugePage, rounded)) {
        // Only a hint; the memory is usable even if it is refused.
        madvise(memory, rounded, MADV_HUGEPAGE);
        return memory;
    }
#endif
    return std::malloc(bytes);
}

} // namespace

HugePageBuffer::HugePageBuffer(std::size_t bytes) : memory_(allocate(bytes)) {
    if (memory_ == nullptr) {
        throw AppError(QStringLiteral("Not enough memory for the picture"));
    }
}

HugePageBuffer::~HugePageBuffer() {
    std::free(memory_);
}

void* HugePageBuffer::release() {
    void* memory = memory_;
    // Keeps the destructor from freeing what the caller must now pass to std::free.
    memory_ = nullptr;
    return memory;
}
