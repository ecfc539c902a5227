// Crash entry parts gathered at the moment of the crash (async-signal-safe).
#include "report/crash_entry_parts.h"

#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The process's file map, in static storage: a crash may come when the heap is broken.
FixedText<512 * 1024> g_maps;

// Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
void civilDate(long long days, long long &year, int &month, int &day)
{
    // Counts from 0000-03-01 instead, so that a leap day is the last day of its counted year. For
    // 1970-01-01, days becomes 719468: era 4, day of era 135080, year of era 369, day of year 306
    // and month index 10. That gives day 1, month 1 and, as January belongs to the next civil
    // year, 369 + 1600 + 1 = 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Leaves `p` on the first character that is not a lowercase hex digit, which is how
// addFileAndOffset walks from field to field. Without a digit the value is 0 and `p` stays put.
unsigned long long parseHex(const char *&p, const char *end)
{
    unsigned long long value = 0;
    for (; p < end; ++p) {
        const char c = *p;
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            break;
        value = value * 16 + unsigned(digit);
    }
    return value;
}

} // namespace

void addCrashDateLine(CrashEntryText &out, long utcOffsetSeconds)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long local = now.tv_sec + utcOffsetSeconds;
    // Rounds down before 1970 too: local = -1 gives day -1 and second 86399, where plain division
    // would give day 0 and second -1.
    const long long days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    const long long secondOfDay = local - days * 86400;
    long long year = 0;
    int month = 0;
    int day = 0;
    civilDate(days, year, month, day);
    out.add("Date: ");
    out.addDecimal(year, 4, '0');
    out.add("-");
    out.addDecimal(month, 2, '0');
    out.add("-");
    out.addDecimal(day, 2, '0');
    out.add("     Time: ");
    out.addDecimal(secondOfDay / 3600, 2, '0');
    out.add(":");
    out.addDecimal(secondOfDay / 60 % 60, 2, '0');
    out.add(":");
    out.addDecimal(secondOfDay % 60, 2, '0');
    out.add("\r\n\r\n");
}

void loadFileMap()
{
    // Emptied first, so that when the open fails addFileAndOffset finds no line and writes "?".
    g_maps.clear();
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // One read may return less than was asked for, so reading goes on until the end, an error or a
    // full buffer. A longer map is cut off there.
    while (g_maps.size < g_maps.data.size()) {
        const ssize_t n = ::read(fd, g_maps.data.data() + g_maps.size, g_maps.data.size() - g_maps.size);
        if (n <= 0)
            break;
        g_maps.size += size_t(n);
    }
    ::close(fd);
}

// "<file>+0x<offset>" of the mapped file that holds `address`, from /proc/self/maps.
void addFileAndOffset(CrashEntryText &out, const void *address)
{
    const auto target = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address));
    const char *const end = g_maps.data.data() + g_maps.size;
    for (const char *line = g_maps.data.data(); line < end;) {
        const char *lineEnd = line;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        const char *p = line;
        const unsigned long long start = parseHex(p, lineEnd);
        ++p; // '-'
        const unsigned long long stop = parseHex(p, lineEnd);
        // The end address is exclusive: it is the first byte after the mapping.
        if (target >= start && target < stop) {
            // `p` stands on the space after the end address; six characters on, the file offset
            // begins.
            p += 6; // " rwxp "
            const unsigned long long offset = parseHex(p, lineEnd);
            // The path is the line's last field, after the device and inode.
            const char *path = p;
            for (int field = 0; field < 2 && path < lineEnd; ++field) {
                while (path < lineEnd && *path == ' ')
                    ++path;
                while (path < lineEnd && *path != ' ')
                    ++path;
            }
            while (path < lineEnd && *path == ' ')
                ++path;
            if (path < lineEnd)
                out.add(path, size_t(lineEnd - path));
            else
                out.add("[anonymous]");
            out.add("+0x");
            // The mapping may start inside the file, so its offset is added: address
            // 0x7f0000001234 in a mapping from 0x7f0000000000 with offset 0x1000 gives +0x2234.
            out.addHex(target - start + offset, false);
            return;
        }
        line = lineEnd + 1;
    }
    out.add("?");
}

void addThreadName(CrashEntryText &out)
{
    out.add(", in thread ");
    out.addDecimal(long(syscall(SYS_gettid)));
    const int fd = ::open("/proc/thread-self/comm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::array<char, 32> name {};
    const ssize_t n = ::read(fd, name.data(), name.size());
    ::close(fd);
    // A single byte would be the line break alone, so no empty brackets are written.
    if (n > 1) {
        out.add(" (");
        out.add(name.data(), size_t(n - 1)); // without its line break
        out.add(")");
    }
}
