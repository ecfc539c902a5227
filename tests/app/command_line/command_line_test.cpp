// The command line's rules: which remote command a launch sends, and the program's own options.
#include <gtest/gtest.h>

#include "app/command_line.h"

// Each row gives the parameters, whether another player is running, and the command expected.
// Together the rows show that options ignore case, that a second parameter counts only with /PLAY,
// and that a bare track name or three parameters send nothing.
TEST(CommandLine, RemoteCommandFromParameters)
{
    const struct
    {
        QStringList parameters;
        bool anotherRuns;
        // The command's code and its argument, which is the track number for
        // RemoteCommandPlayTrack. "Track07.cda" gives 7, and a name without a usable number gives
        // 1.
        TRemoteCommand expected;
    } cases[] = {
        { {}, true, { RemoteCommandBringForward, 0 } },
        { {}, false, { RemoteCommandNone, 0 } },
        { { QStringLiteral("/PLAY") }, true, { RemoteCommandPlayDisc, 0 } },
        { { QStringLiteral("/play") }, false, { RemoteCommandPlayDisc, 0 } },
        { { QStringLiteral("/Stop") }, true, { RemoteCommandStop, 0 } },
        { { QStringLiteral("/AUTOPLAY") }, false, { RemoteCommandPlayDisc, 0 } },
        { { QStringLiteral("/autoplay") }, true, { RemoteCommandNone, 0 } }, // a running player is not restarted
        { { QStringLiteral("/play"), QStringLiteral("C:\\Music\\Track12.cda") }, true, { RemoteCommandPlayTrack, 12 } },
        { { QStringLiteral("/PLAY"), QStringLiteral("/media/cdrom/Track07.cda") }, false,
            { RemoteCommandPlayTrack, 7 } },
        { { QStringLiteral("/PLAY"), QStringLiteral("Track.cda") }, true, { RemoteCommandPlayTrack, 1 } },
        { { QStringLiteral("/PLAY"), QStringLiteral("TrackAB.cda") }, true, { RemoteCommandPlayTrack, 1 } },
        { { QStringLiteral("/PLAY"), QStringLiteral("x") }, true, { RemoteCommandPlayTrack, 1 } },
        { { QStringLiteral("/STOP"), QStringLiteral("Track02.cda") }, true, { RemoteCommandNone, 0 } },
        { { QStringLiteral("/PLAY"), QStringLiteral("a"), QStringLiteral("b") }, true, { RemoteCommandNone, 0 } },
        { { QStringLiteral("/EJECT") }, true, { RemoteCommandNone, 0 } },
        { { QStringLiteral("Track03.cda") }, true, { RemoteCommandNone, 0 } },
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the joined
    // parameters in the message tell which row it was.
    for (const auto &c : cases) {
        const TRemoteCommand got = BuildRemoteCommand(c.parameters, c.anotherRuns);
        EXPECT_EQ(got.code, c.expected.code) << qPrintable(c.parameters.join(QLatin1Char(' ')));
        EXPECT_EQ(got.argument, c.expected.argument) << qPrintable(c.parameters.join(QLatin1Char(' ')));
    }
}

TEST(CommandLine, OwnOptionsAreTakenOutBeforeTheRules)
{
    // Both spellings of the option are mixed with a player command, to check that images keep
    // their order and that only /PLAY is left for BuildRemoteCommand().
    const TProgramOptions o = parseProgramOptions({ QStringLiteral("--disc-image"), QStringLiteral("a.cue"),
        QStringLiteral("/PLAY"), QStringLiteral("--disc-image=b.toc") });
    EXPECT_EQ(o.discImages, QStringList({ QStringLiteral("a.cue"), QStringLiteral("b.toc") }));
    EXPECT_EQ(o.parameters, QStringList({ QStringLiteral("/PLAY") }));
    EXPECT_TRUE(o.error.isEmpty());

    // An option that lacks its value and an option that is unknown must both be reported as
    // errors, not passed on as parameters.
    EXPECT_FALSE(parseProgramOptions({ QStringLiteral("--disc-image") }).error.isEmpty());
    EXPECT_FALSE(parseProgramOptions({ QStringLiteral("--frobnicate") }).error.isEmpty());
    EXPECT_TRUE(parseProgramOptions({ QStringLiteral("--help") }).help);
    EXPECT_TRUE(parseProgramOptions({ QStringLiteral("--version") }).version);
}
