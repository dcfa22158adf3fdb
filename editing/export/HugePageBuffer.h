#pragma once

#include <QtGlobal>

#include <cstddef>

// Memory for a large buffer that is written in full right after: on Linux
// in transparent huge pages, so that the first touch costs a page fault per
// 2 MB instead of one per 4 KB (on a virtual machine the faults of a fresh
// 36 MB canvas cost more than drawing it). Plain memory elsewhere.
class HugePageBuffer {
public:
    // Throws AppError when there is not enough memory.
    explicit HugePageBuffer(std::size_t bytes);
    ~HugePageBuffer();

    HugePageBuffer(const HugePageBuffer&) = delete;
    HugePageBuffer& operator=(const HugePageBuffer&) = delete;

    uchar* data() const { return static_cast<uchar*>(memory_); }
    // Hands the memory over, to be freed with std::free.
    void* release();

private:
    void* memory_;
};
