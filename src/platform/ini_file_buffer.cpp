// File buffers, on huge pages when large.
#include "platform/ini_file_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

FileBuffer::FileBuffer(qsizetype capacity)
{
    constexpr size_t kHuge = size_t(2) << 20;
    if (capacity >= 2 * qsizetype(kHuge)) {
        // aligned_alloc expects a size that is a multiple of the alignment, so a capacity of 5 MB
        // is rounded up to 6 MB here.
        const size_t rounded = (size_t(capacity) + kHuge - 1) / kHuge * kHuge;
        m_data = static_cast<char *>(std::aligned_alloc(kHuge, rounded));
        if (m_data)
            ::madvise(m_data, rounded, MADV_HUGEPAGE);
    } else {
        // malloc(0) may return null, which the check below would take for lack of memory.
        m_data = static_cast<char *>(std::malloc(size_t(std::max<qsizetype>(capacity, 1))));
    }
    if (!m_data)
        throw std::bad_alloc();
    m_capacity = capacity;
}

FileBuffer::~FileBuffer()
{
    std::free(m_data);
}
