// Processor load from the kernel's counters: the busy share of each processor since the reading
// before, summed; a file that cannot be read or makes no sense gives the placeholder.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/processor_usage.h"
#include "test_files.h"

TEST(ProcessorUsage, SumsTheBusyShareOfEachProcessorSinceTheLastReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stat"));
    // user nice system idle iowait irq softirq steal: busy = all but idle and iowait.
    ASSERT_TRUE(writeFile(path, "cpu  30 0 10 160 0 0 0 0\ncpu0 10 0 0 90 0 0 0 0\ncpu1 20 0 10 70 0 0 0 0\nintr 5\n"));
    ProcessorUsage usage(path);
    const ProcessorUsage::Reading first = usage.read();
    EXPECT_EQ(first.processors, 2);
    EXPECT_NEAR(first.busy, 0.1 + 0.3, 1e-9) << "since the system started";

    // cpu0: 50 busy of 100; cpu1: 0 busy of 100 (50 idle, 50 waiting on the disk).
    ASSERT_TRUE(writeFile(path, "cpu  x\ncpu0 40 10 10 140 0 0 0 0\ncpu1 20 0 10 120 50 0 0 0\n"));
    const ProcessorUsage::Reading second = usage.read();
    EXPECT_EQ(second.processors, 2);
    EXPECT_NEAR(second.busy, 0.5, 1e-9);

    const ProcessorUsage::Reading same = usage.read();
    EXPECT_NEAR(same.busy, 0.0, 1e-9) << "no time passed";
}

TEST(ProcessorUsage, WhatCannotBeReadGivesThePlaceholder)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QByteArray content; // null: no file
    };
    const Case cases[] = {
        { "no file", QByteArray() },
        { "no processor lines", "intr 1 2 3\nctxt 4\n" },
        { "a line cut short", "cpu0 1 2 3\n" },
        { "a field that is no number", "cpu0 1 2 x 4 5\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        if (!c.content.isNull()) {
            ASSERT_TRUE(writeFile(path, c.content));
        }
        ProcessorUsage usage(path);
        const ProcessorUsage::Reading reading = usage.read();
        EXPECT_EQ(reading.processors, 1);
        EXPECT_EQ(reading.busy, -2.0);
    }
    ProcessorUsage real;
    const ProcessorUsage::Reading reading = real.read();
    EXPECT_GE(reading.processors, 1) << "this machine's /proc/stat";
    EXPECT_GE(reading.busy, 0.0);
}
