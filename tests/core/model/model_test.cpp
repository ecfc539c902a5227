// The disc model, the program's generator and the disc identifiers, with the CDDB id checked
// against libdiscid over many generated tables of contents.
#include "case_names.h"
#include "core/audio_cd.h"
#include "core/disc_identifiers.h"
#include "core/random.h"
#include "fake_cd_device.h"

#include <discid/discid.h>
#include <gtest/gtest.h>
#include <random>

namespace {

// Checks the pure calculations behind a disc: random draws, track colours, totals, the disc key
// and the CDDB query with its id. Most expected values are fixed numbers, while the CDDB id is
// also compared with libdiscid on generated discs. The device tests at the end run the same key
// and query code through FakeCdDevice, adding the time format switch and failed requests. The
// colour tests share the program-wide generator and reseed it themselves, so they do not depend on
// what ran before.
TEST(Random, FollowsTheLinearCongruentialFormula)
{
    TRandomGenerator g(0);
    std::vector<int> draws(5);
    for (int &draw : draws)
        draw = g.Random(256);
    EXPECT_EQ(draws, (std::vector<int> { 0, 8, 220, 51, 69 }));
    // The state after five draws. Its top byte is the last draw: 1172187917 / 16777216 = 69.
    EXPECT_EQ(g.Seed(), 1172187917u);
    TRandomGenerator h(12345);
    EXPECT_EQ(h.Random(1000), 385);
    // A range of zero gives 0 and is not an error.
    EXPECT_EQ(h.Random(0), 0);
}

TEST(AudioCD, ClearEmptiesEverythingAndSetsRevisionOne)
{
    TAudioCD disc;
    disc.RecordLabel = QStringLiteral("Label");
    disc.DiscKey = QStringLiteral("FF");
    disc.Notes = QStringLiteral("n");
    disc.CDDBDiscID = QStringLiteral("0e02c302");
    disc.Revision = 7;
    disc.Described = disc.HasAudio = disc.HasData = true;
    disc.Length = disc.LongestTrack = 10;
    disc.AddTrack();
    disc.AddToPlaylist(0);
    disc.Clear();
    EXPECT_TRUE(disc.RecordLabel.isEmpty());
    EXPECT_TRUE(disc.DiscKey.isEmpty());
    EXPECT_TRUE(disc.Notes.isEmpty());
    EXPECT_TRUE(disc.CDDBDiscID.isEmpty());
    // An empty disc starts at revision 1, not 0.
    EXPECT_EQ(disc.Revision, 1);
    EXPECT_FALSE(disc.Described || disc.HasAudio || disc.HasData);
    EXPECT_EQ(disc.Length + disc.LongestTrack, 0);
    EXPECT_EQ(disc.TrackCount(), 0);
    EXPECT_EQ(disc.PlaylistLength(), 0);
}

TEST(AudioCD, CurrentIsTheDiscInTheDrive)
{
    TAudioCD drive, other;
    // CD is a global pointer. It is put back at the end because drive dies with this test, and the
    // checks in between are EXPECTs so that the restore is always reached.
    TAudioCD *saved = CD;
    CD = &drive;
    EXPECT_TRUE(drive.Current());
    // Both discs are equally empty, so the answer depends on which object CD points to, not on its
    // contents.
    EXPECT_FALSE(other.Current());
    CD = saved;
}

TEST(AudioCD, TrackColoursComeFromTheDiscKeyOnly)
{
    TAudioCD disc;
    disc.DiscKey = QStringLiteral("FF");
    disc.AddTrack();
    disc.AddTrack();
    // An arbitrary state beforehand shows that the colours do not depend on earlier draws.
    ProgramRandom().SetSeed(999);
    disc.SeedTrackColors();
    // Key FF seeds the generator with 255. Each track takes three draws, the first in the highest
    // byte: 0, 0x98 and 0xf3 here, then 0x23, 0xf3 and 0xaa for the next track.
    EXPECT_EQ(disc.Tracks(0).Color, 0x98f3u);
    EXPECT_EQ(disc.Tracks(1).Color, 0x23f3aau);
    // The generator is reseeded from the clock afterwards, not left where the key put it.
    TRandomGenerator continued(0xFF);
    // Two tracks at three draws each make six, which gives the state the key alone would have left
    // behind.
    for (int i = 0; i < 6; ++i)
        continued.Random(256);
    EXPECT_NE(ProgramRandom().Seed(), continued.Seed());

    // Another day, another clock: the same colours; lower case reads the same.
    Randomize();
    TAudioCD again;
    again.DiscKey = QStringLiteral("ff");
    again.AddTrack();
    again.SeedTrackColors();
    EXPECT_EQ(again.Tracks(0).Color, 0x98f3u);

    TAudioCD unknown;
    unknown.DiscKey = kUnknownDiscKey;
    unknown.AddTrack();
    unknown.SeedTrackColors();
    TRandomGenerator zero(0);
    // Separate declarators fix the order of the draws; inside one expression it would be
    // unspecified. Seed 0 gives 0, 8 and 220, so the unknown disc's colour is 0x08dc.
    const uint32_t r1 = uint32_t(zero.Random(256)), r2 = uint32_t(zero.Random(256)), r3 = uint32_t(zero.Random(256));
    EXPECT_EQ(unknown.Tracks(0).Color, r3 | r2 << 8 | r1 << 16);
}

TEST(AudioCD, TotalsFollowTheTracks)
{
    TAudioCD disc;
    for (auto [len, audio] : { std::pair { 100, false }, std::pair { 250, true }, std::pair { 90, true } }) {
        TTrack &t = disc.AddTrack();
        t.Length = uint16_t(len);
        t.IsAudio = audio;
    }
    disc.UpdateTotals();
    // 100 + 250 + 90: the data track counts towards the length as well.
    EXPECT_EQ(disc.Length, 440);
    EXPECT_EQ(disc.LongestTrack, 250);
    EXPECT_TRUE(disc.HasAudio);
    EXPECT_TRUE(disc.HasData);
}

struct KeyCase
{
    const char *what;
    const char *identity;
    const char *key;
};

class DiscKeyCases : public ::testing::TestWithParam<KeyCase>
{ };

// The identity is read as a signed 32-bit decimal and written as upper-case hex. Text that is not
// such a number gives the unknown key.
TEST_P(DiscKeyCases, FromMediaIdentity)
{
    EXPECT_EQ(DiscKeyFromIdentity(QString::fromLatin1(GetParam().identity)), QString::fromLatin1(GetParam().key))
        << GetParam().identity;
}

// In the 20-character case, 17 zeros and 255 are kept and the trailing 999 is cut off, leaving FF.
// The cut comes before the range check, so a longer number can still be too large.
INSTANTIATE_TEST_SUITE_P(Cases, DiscKeyCases,
    ::testing::Values(KeyCase { "decimal in hex", "255", "FF" },
        KeyCase { "far beyond the largest integer is unknown", "4000000000", "???????" }, KeyCase { "zero", "0", "0" },
        KeyCase { "largest integer", "2147483647", "7FFFFFFF" },
        KeyCase { "one beyond the largest integer is unknown", "2147483648", "???????" },
        KeyCase { "minus one is 32 set bits", "-1", "FFFFFFFF" }, KeyCase { "empty is unknown", "", "???????" },
        KeyCase { "letters are unknown", "12ab", "???????" }, KeyCase { "hex is unknown", "0x10", "???????" },
        KeyCase { "only the first 20 characters count", "00000000000000000255999", "FF" },
        KeyCase { "first 20 digits too large are unknown", "123456789012345678901", "???????" }),
    CaseNameFromWhat());

// Adds the decimal digits, so 3599 gives 3 + 5 + 9 + 9 = 26; zero and negative values give 0.
TEST(CDDB, DigitSum)
{
    EXPECT_EQ(CDDBSum(0), 0);
    EXPECT_EQ(CDDBSum(-5), 0);
    EXPECT_EQ(CDDBSum(228), 12);
    EXPECT_EQ(CDDBSum(3599), 26);
}

TEST(CDDB, QueryOfATwoTrackDisc)
{
    const QString query = CDDBQueryFromToc({ 150, 17100 }, 36074);
    // The starts are at seconds 2 and 228, with digit sums 2 + 12 = 14 = 0x0e. The lead-out is
    // 17100 + 36074 + 1 = 53175 frames, or 709 seconds; less the 2 at the start that is 707 =
    // 0x02c3. The last byte is the track count. Without the added frame the total would drop to
    // 708.
    EXPECT_EQ(query, QStringLiteral("cddb+query+0e02c302+2+150+17100+709"));
    EXPECT_EQ(CDDBDiscIDFromQuery(query), QStringLiteral("0e02c302"));
    EXPECT_EQ(CDDBQueryFromToc({}, 0), QString());
    EXPECT_EQ(CDDBDiscIDFromQuery(QString()), QString());
}

// Our id and libdiscid's freedb id of the same table of contents agree, from 1 to 99 tracks.
TEST(CDDB, IdMatchesLibdiscidOnGeneratedDiscs)
{
    // A fixed seed produces the same discs on every run, so a failing round can be repeated.
    std::mt19937 rng(20240601);
    DiscId *reference = discid_new();
    ASSERT_NE(reference, nullptr);
    for (int round = 0; round < 600; ++round) {
        // The first 99 rounds cover each track count once; later rounds pick one at random.
        const int n = round < 99 ? round + 1 : int(rng() % 99) + 1;
        // Dividing by the track count keeps the whole disc below about 80 minutes however many
        // tracks it has.
        const uint32_t maxLength = std::max<uint32_t>(400, 355000 / uint32_t(n));
        std::vector<uint32_t> starts;
        // Every third round may start later than frame 150, which exercises the subtraction of the
        // first track's start.
        uint32_t frame = 150 + (round % 3 == 0 ? rng() % 2000 : 0);
        for (int t = 0; t < n; ++t) {
            starts.push_back(frame);
            frame += 300 + rng() % (maxLength - 299);
        }
        const uint32_t leadOut = frame;
        int offsets[100] = {};
        // libdiscid expects the lead-out in slot 0 and track t in slot t, hence 100 slots for up
        // to 99 tracks.
        offsets[0] = int(leadOut);
        for (int t = 0; t < n; ++t)
            offsets[t + 1] = int(starts[size_t(t)]);
        ASSERT_EQ(discid_put(reference, 1, n, offsets), 1) << discid_get_error_msg(reference);
        // The drive reports the last track one frame short of the lead-out.
        const QString query = CDDBQueryFromToc(starts, leadOut - starts.back() - 1);
        EXPECT_EQ(CDDBDiscIDFromQuery(query), QString::fromLatin1(discid_get_freedb_id(reference)))
            << n << " tracks, lead-out " << leadOut;
        EXPECT_TRUE(query.endsWith(QLatin1Char('+') + QString::number(leadOut / 75)));
    }
    discid_free(reference);
}

TEST(CDDB, QueryFromTheDeviceRestoresTheTimeFormat)
{
    FakeCdDevice device;
    device.startFrames = { 150, 17100 };
    device.leadOutFrames = 53175;
    EXPECT_EQ(ReadCDDBQuery(device), QStringLiteral("cddb+query+0e02c302+2+150+17100+709"));
    ASSERT_FALSE(device.formats.empty());
    // The fake answers in MSF regardless, so this list is the only evidence that the format was
    // switched before reading.
    EXPECT_EQ(device.formats.front(), CdTimeFormat::MSF);
    EXPECT_EQ(device.timeFormat(), CdTimeFormat::TMSF);

    // A failed position request counts as 0:00:00; the format still goes back to TMSF.
    device.failPositionOf = 1;
    const QString query = ReadCDDBQuery(device);
    EXPECT_TRUE(query.startsWith(QStringLiteral("cddb+query+"))) << query.toStdString();
    EXPECT_TRUE(query.contains(QStringLiteral("+2+0+17100+")));
    EXPECT_EQ(device.timeFormat(), CdTimeFormat::TMSF);
}

TEST(DiscKey, FromTheDevice)
{
    FakeCdDevice device;
    device.identity = QStringLiteral("255");
    QString key = QStringLiteral("old");
    EXPECT_TRUE(ReadDiscKey(device, key));
    EXPECT_EQ(key, QStringLiteral("FF"));
    device.identityFails = true;
    key = QStringLiteral("old");
    // A failed read reports false and leaves the caller's key as it was.
    EXPECT_FALSE(ReadDiscKey(device, key));
    EXPECT_EQ(key, QStringLiteral("old"));
}

} // namespace
