// The memory of a whole file as the INI engine reads it. Large buffers are aligned to 2 MB and ask
// for transparent huge pages: filling 60 MB of fresh 4 KB pages costs more page faults than the
// reading itself.
#pragma once

#include <QtGlobal>
#include <utility>

class FileBuffer
{
public:
    FileBuffer() = default;
    // Throws std::bad_alloc when there is not enough memory.
    explicit FileBuffer(qsizetype capacity);
    ~FileBuffer();
    FileBuffer(FileBuffer &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_capacity(std::exchange(other.m_capacity, 0))
    { }
    FileBuffer &operator=(FileBuffer &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }

    char *data() const { return m_data; }
    qsizetype capacity() const { return m_capacity; }

private:
    char *m_data = nullptr;
    qsizetype m_capacity = 0;
};
