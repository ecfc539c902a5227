// The report file: the size rule, entries numbered in one run, and files that cannot take an entry.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <unistd.h>

#include "file_size_limit.h"
#include "report/error_report.h"
#include "report_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace {

// Writes entries into a temporary home and compares the file's bytes with what should be there.
// The home, the path and the report are declared in the order in which each needs the one before.
// Because fixedSources and fixedException fix the facts, the first entry of one rig equals the
// first entry of another, which lets entryAlone supply the expected bytes. The tests cover the
// fate of old content by size, the numbering within a run, and targets that refuse the write.
struct ReportRig
{
    TempHome home;
    QString path = home.stateDir() + QStringLiteral("/vadrel/vadrel.rpt");
    ErrorReport report { path, QStringLiteral("bugs@example.org"), fixedSources(kNoDiscState) };

    ErrorReport::Result write() { return report.WriteErrorReport(nullptr, fixedException()); }
    // The entry alone, as a new file holds it.
    QByteArray entryAlone()
    {
        // A fresh rig numbers from 1, so the result matches only the first entry written by
        // another rig.
        ReportRig other;
        EXPECT_TRUE(other.write().written);
        return readFile(other.path);
    }
};

struct SizeCase
{
    const char *name;
    qint64 existingSize; // -1: no file
    // True when the old bytes stay in front of the new entry, false when the new entry is all that
    // remains.
    bool extended;
};

class ReportSizeRule : public ::testing::TestWithParam<SizeCase>
{ };

} // namespace

TEST_P(ReportSizeRule, ExtendsOrStartsAnew)
{
    const SizeCase c = GetParam();
    ReportRig rig;
    QByteArray before;
    if (c.existingSize >= 0) {
        // Binary garbage: the rule looks at the size only.
        before.resize(c.existingSize);
        // Gives 0, 131, 6, 137 and so on. The factor is odd, so 256 bytes in a row hold each byte
        // value once, zeros and line ends included.
        for (qsizetype i = 0; i < before.size(); ++i)
            before[i] = char((i * 131) & 0xFF);
        ASSERT_TRUE(writeFile(rig.path, before));
    }
    const ErrorReport::Result result = rig.write();
    // Stops here on failure, since the comparison below would only hide the reason given in the
    // error.
    ASSERT_TRUE(result.written) << result.error.toStdString();
    const QByteArray entry = rig.entryAlone();
    EXPECT_EQ(readFile(rig.path), c.extended ? before + entry : entry);
}

// The limit is inclusive: 50000 bytes are extended, 50001 are replaced. For the empty file the
// flag makes no difference, as nothing plus the entry is the entry.
INSTANTIATE_TEST_SUITE_P(Sizes, ReportSizeRule,
    ::testing::Values(SizeCase { "Missing", -1, false }, SizeCase { "Empty", 0, false },
        SizeCase { "OneByte", 1, true }, SizeCase { "Exactly50000", 50000, true },
        SizeCase { "Over50000", 50001, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReportFile, TwoExceptionsOfOneRunAreNumberedOneAndTwo)
{
    ReportRig rig;
    ASSERT_TRUE(rig.write().written);
    ASSERT_TRUE(rig.write().written);
    EXPECT_EQ(rig.report.ReportCount(), 2);
    const QByteArray text = readFile(rig.path);
    const qsizetype first = text.indexOf("Exception number:  1\r\n");
    const qsizetype second = text.indexOf("Exception number:  2\r\n");
    // indexOf gives -1 for a missing text, so these two checks cover both presence and order.
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(text.count("Vadrel Studio 1.2 error report file\r\n"), 2);
}

TEST(ReportFile, FolderInTheWayIsAnErrorAndCounted)
{
    ReportRig rig;
    // Makes a folder at the report's own path, which cannot be opened as a file.
    ASSERT_TRUE(QDir().mkpath(rig.path));
    const ErrorReport::Result result = rig.write();
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.error.contains(rig.path)) << result.error.toStdString();
    // The number is used up although nothing was written, so a later entry would be number 2.
    EXPECT_EQ(rig.report.ReportCount(), 1);
    EXPECT_TRUE(QFileInfo(rig.path).isDir());
}

TEST(ReportFile, SymbolicLinkIsRefusedAndItsTargetKept)
{
    // A large target would be emptied by the size rule if the link were followed.
    ReportRig rig;
    const QString target = rig.home.path() + QStringLiteral("/precious.txt");
    // 60000 bytes lie above the limit of 50000, the case in which a report file is started anew.
    const QByteArray precious(60000, 'p');
    ASSERT_TRUE(writeFile(target, precious));
    // Creating a link does not create the folders above it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(rig.path).path()));
    ASSERT_TRUE(QFile::link(target, rig.path));
    const ErrorReport::Result result = rig.write();
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.error.contains(QStringLiteral("symbolic link"))) << result.error.toStdString();
    EXPECT_EQ(readFile(target), precious);
}

TEST(ReportFile, ReadOnlyFileIsAnErrorAndKept)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    ReportRig rig;
    ASSERT_TRUE(writeFile(rig.path, "old report\r\n"));
    // Leaves only the right to read, so opening for writing fails while the check below can still
    // read the content.
    ASSERT_TRUE(QFile::setPermissions(rig.path, QFileDevice::ReadOwner));
    EXPECT_FALSE(rig.write().written);
    EXPECT_EQ(readFile(rig.path), QByteArray("old report\r\n"));
}

TEST(ReportFile, FullDiskIsAnError)
{
    ReportRig rig;
    ASSERT_TRUE(writeFile(rig.path, "old report\r\n"));
    // The old line takes 12 of the 200 bytes and the entry does not fit in the rest, so the write
    // fails partway. The lambda's result comes back as the status.
    const int status = runWithFileSizeLimit(200, [&rig] {
        const ErrorReport::Result result = rig.write();
        // 0 means that the test passed, as with a process; both the failed result and a non-empty
        // error are needed.
        return !result.written && !result.error.isEmpty() ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    // What did fit stays: the file is a log, and the old entries come first.
    EXPECT_TRUE(readFile(rig.path).startsWith("old report\r\n"));
}
