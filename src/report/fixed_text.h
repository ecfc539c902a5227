// A text of fixed capacity for code that may not allocate (a crash handler): appending cuts
// what does not fit, and numbers are formatted without the C library.
#pragma once

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "report/report_entry.h"

template<size_t Capacity> struct FixedText
{
    std::array<char, Capacity> data {};
    size_t size = 0;

    void clear() { size = 0; }
    // The text as a C string (the last byte gives way to the NUL when the text is full).
    const char *terminated()
    {
        data[std::min(size, Capacity - 1)] = '\0';
        return data.data();
    }
    void add(const char *text, size_t length)
    {
        const size_t n = std::min(length, Capacity - size);
        std::copy_n(text, n, data.begin() + ptrdiff_t(size));
        size += n;
    }
    void add(const char *text)
    {
        size_t length = 0;
        while (text[length] != '\0')
            ++length;
        add(text, length);
    }
    void addDecimal(long long value, int width = 0, char fill = ' ')
    {
        std::array<char, 24> digits {};
        size_t n = 0;
        const bool negative = value < 0;
        unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
        do {
            digits[n++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative)
            digits[n++] = '-';
        for (int pad = width - int(n); pad > 0; --pad)
            add(&fill, 1);
        while (n > 0)
            add(&digits[--n], 1);
    }
    void addHex(unsigned long long value, bool upper, int digits = 0)
    {
        const char *const alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        std::array<char, 16> out {};
        size_t n = 0;
        do {
            out[n++] = alphabet[value & 0xF];
            value >>= 4;
        } while (value != 0 && n < out.size());
        for (int pad = digits - int(n); pad > 0; --pad)
            add("0", 1);
        while (n > 0)
            add(&out[--n], 1);
    }
    void addAddress(const void *address, bool upper)
    {
        addHex(reinterpret_cast<uintptr_t>(address), upper, kAddressDigits);
    }
    void addBytes(const QByteArray &bytes) { add(bytes.constData(), size_t(bytes.size())); }
};

// Gives `text` the bytes (cut to fit) and a terminating NUL, for use as a C string.
template<size_t N> void prepareText(FixedText<N> &text, const QByteArray &bytes)
{
    text.clear();
    text.addBytes(bytes);
    text.terminated();
}
