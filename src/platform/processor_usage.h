// The processors' load, from the kernel's counters in /proc/stat: each reading gives the share of
// time each processor was busy since the reading before, summed over all processors.
#pragma once

#include <QString>
#include <vector>

class ProcessorUsage
{
public:
    struct Reading
    {
        int processors = 1;
        double busy = -2.0; // 0..1 per processor, summed; -2 when it cannot be read
    };

    // `statPath` is /proc/stat but for tests.
    explicit ProcessorUsage(QString statPath = QStringLiteral("/proc/stat"));

    // Since the last reading (the first reading is since the system started).
    Reading read();

private:
    struct Times
    {
        unsigned long long busy = 0;
        unsigned long long total = 0;
    };
    QString m_path;
    std::vector<Times> m_last;
};
