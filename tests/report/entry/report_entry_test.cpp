// The lines of an error report entry, against golden files written from the report's layout.
#include <gtest/gtest.h>

#include "core/audio_cd.h"
#include "report/report_entry.h"
#include "report_fixture.h"
#include "test_files.h"

namespace {

// A described disc of two audio tracks and a data track, the disc in the drive.
struct DescribedDisc
{
    TAudioCD disc;
    // Remembers the global disc so that the destructor can put it back for the tests that follow.
    TAudioCD *saved = CD;

    DescribedDisc()
    {
        // Each start is the sum of the lengths before it: 0 + 245 = 245, and 245 + 3356 = 3601.
        const int starts[] = { 0, 245, 3601 };
        const int lengths[] = { 245, 3356, 1203 };
        for (int i = 0; i < 3; ++i) {
            TTrack &track = disc.AddTrack();
            track.Start = uint16_t(starts[i]);
            track.Length = uint16_t(lengths[i]);
            // True for indexes 0 and 1; the third track is the data track.
            track.IsAudio = i < 2;
        }
        disc.UpdateTotals();
        disc.Described = true;
        // The playlist runs 1, 0, the reverse of the disc's order, so the two orders cannot be
        // confused.
        disc.AddToPlaylist(1);
        disc.AddToPlaylist(0);
        CD = &disc;
    }
    // Without this the global would go on pointing at a disc that no longer exists.
    ~DescribedDisc() { CD = saved; }
};

// Fills an entry from fixed facts so that its text can be compared byte for byte. The sender may
// be null, which stands for an exception without an object.
TReportEntry fixedEntry(const TReportSender *sender, QByteArray playerState)
{
    TReportEntry entry;
    entry.number = 1;
    entry.time = fixedTime();
    entry.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    entry.bugReportAddress = QStringLiteral("bugs@example.org");
    entry.environment = fixedEnvironment();
    entry.sender = sender;
    entry.exception = fixedException();
    // Taken from the entry's own trace, so the exception must be set first for addresses and
    // symbols to match.
    entry.symbols = fixedSymbols(entry.exception.trace);
    entry.playerState = std::move(playerState);
    return entry;
}

} // namespace

TEST(ReportEntry, FullEntryWithSenderAndDescribedDiscMatchesGolden)
{
    DescribedDisc described;
    TReportSender sender { QStringLiteral("TVadrelMainForm"), true, QStringLiteral("frmMain"), 0x55d0c1a0b0c0ULL };
    const QByteArray state = PlayerStateText(&described.disc, 2, true);
    expectGolden(ReportEntryText(fixedEntry(&sender, state)), QStringLiteral("report/entry/full_entry.rpt"));
}

TEST(ReportEntry, WithoutSenderOrDiscMatchesGolden)
{
    // No object: a zero address and no class line; no disc: the state ends after CD.Described.
    const QByteArray state = PlayerStateText(nullptr, 0, false);
    expectGolden(ReportEntryText(fixedEntry(nullptr, state)), QStringLiteral("report/entry/no_sender_no_disc.rpt"));
}

TEST(ReportEntry, EveryLineEndsInCrLf)
{
    TReportEntry entry = fixedEntry(nullptr, PlayerStateText(nullptr, 0, false));
    // Mixes a bare LF, a bare CR and a CRLF. Each must become one CRLF, and the existing pair must
    // not be doubled.
    entry.exception.message = QStringLiteral("first line\nsecond line\rthird\r\nfourth");
    const QByteArray text = ReportEntryText(entry);
    EXPECT_TRUE(text.contains("Exception message: first line\r\nsecond line\r\nthird\r\nfourth\r\n"));
    // Equal counts mean that no LF stands without its CR; the next check says the same of each CR.
    EXPECT_EQ(text.count('\n'), text.count("\r\n"));
    EXPECT_EQ(text.count('\r'), text.count("\r\n"));
}

TEST(ReportEntry, VersionAndSystemTexts)
{
    // The version text has four parts: a shorter one is filled up with a zero, and a longer one,
    // as below, is cut.
    EXPECT_EQ(ProgramVersionText(QStringLiteral("0.1.0")), QStringLiteral("0.1.0.0"));
    EXPECT_EQ(ProgramVersionText(QStringLiteral("2.5.1.7.9")), QStringLiteral("2.5.1.7"));
    // The fixture's build of 70000 is shown by its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(OsVersionText(fixedEnvironment().system),
        QStringLiteral("Linux 6.1 (Build 4464: Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64 x86_64)"));
    // Without a PRETTY_NAME the name and the version are joined by a space.
    EXPECT_EQ(osReleaseName("NAME=\"Fedora Linux\"\nVERSION=\"41 (Workstation Edition)\"\n"),
        QStringLiteral("Fedora Linux 41 (Workstation Edition)"));
    EXPECT_EQ(osReleaseName("# comment\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=Debian\n"),
        QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    // Backslashes inside single quotes stay as they are, so both remain in the result.
    EXPECT_EQ(osReleaseName("PRETTY_NAME='Arch \\\"Linux\\\"'\n"), QStringLiteral("Arch \\\"Linux\\\""));
    // Neither line has a usable key and value, which gives an empty name and no failure.
    EXPECT_EQ(osReleaseName("\x01\x02garbage\n=\n"), QString());
}
