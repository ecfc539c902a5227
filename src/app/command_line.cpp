/*
 * Sorts the launch arguments into the program's own options and leftover words, and turns those
 * words into a command for the player. The two steps are separate because the second also needs to
 * know whether another player is running. Nothing here acts on the result: errors and commands are
 * returned as values for the caller to handle.
 */
#include "app/command_line.h"

// Stops at the first faulty option but keeps what was read before it, so "--help --bogus" returns
// with both help and error set and the caller decides which counts.
TProgramOptions parseProgramOptions(const QStringList &arguments)
{
    TProgramOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--version")) {
            options.version = true;
        } else if (arg == QLatin1String("--disc-image")) {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("--disc-image needs a file name");
                break;
            }
            // The increment steps over the file name, so the loop does not read it again as an
            // option or a player command.
            options.discImages << arguments[++i];
        } else if (arg.startsWith(QLatin1String("--disc-image="))) {
            // 13 is the length of "--disc-image=", so the rest of the argument is the file name.
            options.discImages << arg.mid(13);
        } else if (arg.startsWith(QLatin1String("--"))) {
            options.error = QStringLiteral("unknown option %1").arg(arg);
            break;
        } else {
            options.parameters << arg;
        }
    }
    return options;
}

int TrackNumberFromFileName(const QString &path)
{
    // Shell play commands may hand over Windows-style paths: both separators end a folder.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // Without a separator slash is -1, and mid(0) keeps the whole name.
    const QString name = path.mid(slash + 1);
    bool ok = false;
    // Positions count from 0 here: "D:\Track07.cda" gives "07" and so 7, while "Track7.cda" gives
    // "7.", which fails to convert and ends as track 1.
    const int number = name.mid(5, 2).toInt(&ok, 10);
    return ok ? number : 1;
}

TRemoteCommand BuildRemoteCommand(const QStringList &parameters, bool anotherInstanceRuns)
{
    if (parameters.isEmpty())
        return { anotherInstanceRuns ? RemoteCommandBringForward : RemoteCommandNone, 0 };
    // Upper case serves the comparison only, so "/play" works too; the track file is taken from
    // the unchanged parameters.
    const QString first = parameters.first().toUpper();
    if (parameters.size() == 1) {
        if (first == QLatin1String("/PLAY"))
            return { RemoteCommandPlayDisc, 0 };
        if (first == QLatin1String("/STOP"))
            return { RemoteCommandStop, 0 };
        // Beside a running player this does not match, and the empty command below is returned.
        if (first == QLatin1String("/AUTOPLAY") && !anotherInstanceRuns)
            return { RemoteCommandPlayDisc, 0 };
        return {};
    }
    if (parameters.size() == 2 && first == QLatin1String("/PLAY"))
        return { RemoteCommandPlayTrack, TrackNumberFromFileName(parameters[1]) };
    // Unknown words and surplus parameters give RemoteCommandNone without an error.
    return {};
}

QString usageText()
{
    return QStringLiteral("Usage: vadrel [options] [/PLAY [track file] | /STOP | /AUTOPLAY]\n"
                          "\n"
                          "Vadrel Studio, an audio CD player.\n"
                          "\n"
                          "Player commands (sent to the running player when there is one):\n"
                          "  /PLAY              play the disc from track 1\n"
                          "  /PLAY TrackNN.cda  play track NN\n"
                          "  /STOP              stop playback\n"
                          "  /AUTOPLAY          play the disc, unless a player is already running\n"
                          "\n"
                          "Options:\n"
                          "  --disc-image FILE  add a disc image (CUE/BIN, cdrdao TOC or NRG) as one more drive;\n"
                          "                     may be given more than once\n"
                          "  --help             show this text\n"
                          "  --version          show the version\n");
}
