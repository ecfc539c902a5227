// Vadrel Studio: process start. One player per user; a later launch hands its command to the
// running player and ends with exit code 1.
#include <QApplication>
#include <cstdio>

#include "app/command_line.h"
#include "app/player_app.h"
#include "platform/single_instance.h"

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TProgramOptions options = parseProgramOptions(arguments);
    if (options.help) {
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("Vadrel Studio %s\n", VADREL_VERSION);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "vadrel: %s\n\n%s", qPrintable(options.error), qPrintable(usageText()));
        return 2;
    }

    SingleInstance instance(InstanceMutexName);
    if (!instance.acquire()) {
        const TRemoteCommand command = BuildRemoteCommand(options.parameters, true);
        SingleInstance::sendCommand(InstanceMutexName, command.code, command.argument);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vadrel"));
    QApplication::setApplicationVersion(QStringLiteral(VADREL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    TPlayerApp player(options, instance);
    player.start();
    return player.run();
}
