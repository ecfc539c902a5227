// Processor load from /proc/stat.
#include "platform/processor_usage.h"

#include <QFile>
#include <QList>
#include <cctype>

ProcessorUsage::ProcessorUsage(QString statPath)
    : m_path(std::move(statPath))
{ }

ProcessorUsage::Reading ProcessorUsage::read()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the per-processor lines "cpuN user nice system idle iowait irq softirq steal ...".
    std::vector<Times> now;
    const QByteArray all = file.read(1 << 20);
    for (const QByteArray &line : all.split('\n')) {
        if (!line.startsWith("cpu") || line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[3])))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            return {};
        Times t;
        for (qsizetype i = 1; i < fields.size() && i <= 8; ++i) {
            bool ok = false;
            const unsigned long long v = fields[i].toULongLong(&ok);
            if (!ok)
                return {};
            t.total += v;
            if (i != 4 && i != 5) // idle and iowait are not busy
                t.busy += v;
        }
        now.push_back(t);
    }
    if (now.empty())
        return {};
    Reading reading;
    reading.processors = int(now.size());
    reading.busy = 0;
    for (size_t i = 0; i < now.size(); ++i) {
        const Times before = i < m_last.size() ? m_last[i] : Times {};
        // Counters that went backwards (a processor taken offline and back) count as idle.
        if (now[i].total <= before.total || now[i].busy < before.busy)
            continue;
        reading.busy += double(now[i].busy - before.busy) / double(now[i].total - before.total);
    }
    m_last = std::move(now);
    return reading;
}
